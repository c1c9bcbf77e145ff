/*
 * Checks whether a font face is known and, if not, adds its file under that name.
 */
#include "core/font_check.h"

#include "platform/font.h"
#include "platform/path.h"

namespace {
constexpr const char* kProgramFontFace = "Tempus Sans ITC";
constexpr const char* kProgramFontFile = "tempsitc.ttf";
}  // namespace

int EnsureFont(platform::DeviceContext*, const char* faceName, const char* fontFile, const char* folder) {
    // A null face name counts as known, so nothing is added.
    if (!faceName || platform::IsFaceKnown(faceName)) return 1;
    if (fontFile && folder)
        platform::AddFontFile(platform::path::Resolve(platform::path::Join(folder, fontFile)), faceName);
    // 0 means the face was not known beforehand; it comes back even without a file or folder to
    // add.
    return 0;
}

int EnsureProgramFont(platform::DeviceContext* dc, const char* folder) {
    return EnsureFont(dc, kProgramFontFace, kProgramFontFile, folder);
}

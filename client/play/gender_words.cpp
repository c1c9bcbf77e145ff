/*
 * Swaps a word for the form the current world's gender.ini gives for a gender variant, remembering
 * whether that file exists so the disk is not asked for each word.
 */
#include "play/gender_words.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/profile.h"
#include "world/world_state.h"

namespace {

enum GenderFileState { kNotLookedAt, kPresent, kAbsent };
constexpr int kGenderVariants = 4;

GenderFileState& FileState() {
    static GenderFileState state = kNotLookedAt;
    return state;
}

std::string GenderFilePath() {
    return ProgramFolder() + "\\worlds\\" + CurrentWorldName() + "\\gender.ini";
}

}  // namespace

char* GenderizeWord(int variant, std::string_view word, char* out, std::size_t size) {
    // The plain word is written first, so each later return leaves a terminated string in out.
    if (!out || size == 0) return out;
    std::size_t n = std::min(word.size(), size - 1);
    std::memcpy(out, word.data(), n);
    out[n] = 0;
    if (FileState() == kNotLookedAt)
        FileState() = platform::fs::Exists(GenderFilePath()) ? kPresent : kAbsent;
    if (FileState() != kPresent || variant < 0 || variant >= kGenderVariants || word.empty()) return out;
    const std::string replacement =
        platform::profile::GetString(std::to_string(variant), word, word, GenderFilePath());
    // A word missing from the file comes back as itself. Either way this second copy stops at 79
    // characters, even in a larger buffer.
    n = std::min({replacement.size(), size - 1, kGenderWordSize - 1});
    std::memcpy(out, replacement.data(), n);
    out[n] = 0;
    return out;
}

// Needed whenever the world changes, because the remembered answer belongs to the old world's
// path.
void ResetGenderWordCache() {
    FileState() = kNotLookedAt;
}

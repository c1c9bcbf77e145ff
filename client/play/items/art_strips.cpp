/*
 * Keeps up to 256 picture strips in one shared table whose index is the handle callers hold.
 * LoadArtStrip turns a name into a slot, reading the bitmap on the first request, and the counting
 * and drawing calls take that slot back. A slot with a name but no image marks a load that failed;
 * it has zero frames and draws nothing. Slot numbers hold until the table is emptied, so
 * FreeArtStrips also forgets the remembered misc32 slot.
 */
#include "play/items/art_strips.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "chat/chat_text_util.h"
#include "image/cdib.h"
#include "image/game_palette.h"
#include "platform/types.h"
#include "world/art_path.h"
#include "world/world_state.h"

namespace {

struct ArtStrip {
    char name[kArtStripNameBytes] = {};
    int height = 0;
    int width = 0;
    int frames = 0;
    int frameWidth = 0;
    std::unique_ptr<CDIB> image;
};

std::array<ArtStrip, kArtStripSlots>& Strips() {
    static std::array<ArtStrip, kArtStripSlots> strips;
    return strips;
}

// Names longer than the field are compared as they are stored: cut.
std::string Cut(std::string_view name) {
    // A 40-character name becomes its first 35, so two names that agree that far share one slot
    // and one file.
    return std::string(name.substr(0, kArtStripNameBytes - 1));
}

}  // namespace

// Unlike FreeArtStrips, this leaves Misc32StripSlot as it was.
void ClearArtStrips() {
    for (ArtStrip& s : Strips()) s = ArtStrip{};
}

int FreeArtStrips() {
    int freed = 0;
    for (ArtStrip& s : Strips()) {
        if (s.image) ++freed;
        s = ArtStrip{};
    }
    Misc32StripSlot() = -1;
    return freed;
}

int LoadArtStrip(std::string_view name, int frameWidth) {
    const std::string cut = Cut(name);
    auto& strips = Strips();
    // The whole table is searched before a free slot is taken, so a known name keeps one slot. The
    // frame width of its first load stays; a different one passed later has no effect.
    for (int i = 0; i < kArtStripSlots; ++i)
        if (strips[i].name[0] != '\0' && EqualsNoCase(strips[i].name, cut)) return i;
    // An empty name is the mark of a free slot, so it cannot be stored.
    if (cut.empty()) return -1;
    for (int i = 0; i < kArtStripSlots; ++i) {
        ArtStrip& s = strips[std::size_t(i)];
        if (s.name[0] != '\0') continue;
        // The name goes in before the load, so a failed file keeps its slot and is not read again
        // at each request.
        std::memcpy(s.name, cut.data(), cut.size());
        s.name[cut.size()] = '\0';
        std::string path;
        WorldFilePath(path, CurrentWorldName(), "art\\" + cut + ".bmp");
        auto image = std::make_unique<CDIB>();
        if (image->Load(path, GamePalettePointer()) && image->IsLoaded() && image->GetHeight() > 0) {
            s.height = image->GetHeight();
            s.width = image->GetWidth();
            // Without a given width the frames are square: 330 by 32 pixels gives 32-pixel frames
            // and 330 / 32 = 10 of them, the remainder being dropped.
            s.frameWidth = frameWidth > 0 ? frameWidth : s.height;
            s.frames = s.frameWidth > 0 ? s.width / s.frameWidth : 0;
            s.image = std::move(image);
        }
        return i;
    }
    return -1;
}

CDIB* FindArtStripImage(std::string_view name, int frameWidth) {
    const int slot = LoadArtStrip(name, frameWidth);
    return slot < 0 ? nullptr : Strips()[std::size_t(slot)].image.get();
}

int ArtStripFrames(int slot) {
    if (slot < 0 || slot >= kArtStripSlots) return 0;
    return Strips()[std::size_t(slot)].frames;
}

void DrawArtStripFrame(CDIB& canvas, int slot, int frame, int x, int y) {
    if (slot < 0 || slot >= kArtStripSlots) return;
    const ArtStrip& s = Strips()[std::size_t(slot)];
    if (!s.image || frame < 0 || frame >= s.frames) return;
    const int h = s.height;
    const int shift = frame * s.frameWidth;
    // The first row and column of a frame are left out. With square 32-pixel frames, frame 2 has
    // shift 64 and copies columns 65 up to, but not including, 96.
    BlitStripFrame(canvas, x + 1, y + 1, *s.image, 1 + shift, 1, h + shift, h, -1);
}

void BlitStripFrame(CDIB& canvas, int x, int y, const CDIB& strip, int left, int top, int right, int bottom,
                    int transparentIndex) {
    if (!canvas.IsLoaded() || !strip.IsLoaded()) return;
    if (left < 0 || right <= left || right > strip.GetWidth()) return;
    if (transparentIndex == -1) transparentIndex = strip.Pixel(0, 0);
    const platform::Rect source{left, top, right, bottom};
    canvas.CopyFrom(strip, x, y, &source, transparentIndex);
}

int& Misc32StripSlot() {
    static int slot = -1;
    return slot;
}

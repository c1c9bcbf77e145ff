// BMP pictures (every depth, RLE4 and RLE8) through the image class's load, with the game palette and each
// use's pixel budget.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "image/cdib.h"
#include "image/game_palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Choices choices(data, size);
    const std::uint8_t use = choices.Byte();
    const std::string path = fuzz_support::WriteScratchFile("picture.bmp", choices.Rest());
    CDIB picture;
    picture.SetPixelBudget(use & 1 ? kSkinPixelBudget : kMapPixelBudget);
    picture.Load(path, use & 2 ? GamePalettePointer() : nullptr);
    return 0;
}

// A sprite sheet from a peer or a world (a BMP of any shape) through what the scene does with it:
// the blank test, the guide cleaning, monster scaling and every death effect on its fallen frame.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "image/cdib.h"
#include "play/scene/actor_sprites.h"
#include "play/scene_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Choices choices(data, size);
    const int mode = int(std::int8_t(choices.Byte()));
    const int scale = int(std::int8_t(choices.Byte())) % 10;
    const std::string path = fuzz_support::WriteScratchFile("sheet.bmp", choices.Rest());
    auto* sheet = new CDIB();
    sheet->SetPixelBudget(kSkinPixelBudget);
    if (!sheet->Load(path, nullptr)) {
        delete sheet;
        return 0;
    }
    IsSkinBlank(*sheet, mode);
    MaskSpriteGuides(*sheet, mode);
    sheet = ScaleMonsterSprite(sheet, scale);
    static Actor actor;
    actor.sprite = sheet;
    actor.bob = 4;
    for (int effect = 0; effect < 8; ++effect) DeformFallenFrame(actor, effect);
    delete sheet;
    actor.sprite = nullptr;
    return 0;
}

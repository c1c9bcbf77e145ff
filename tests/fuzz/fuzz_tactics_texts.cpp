// The army and formation texts of tactics messages from peers, and a guest's handling of a whole
// message from its host (the first bytes choose the handle's low part and the two numbers).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "minigames/minigame_services.h"
#include "minigames/tactics/tactics_data.h"
#include "minigames/tactics/tactics_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Choices choices(data, size);
    int slot = choices.Byte() % kTacticsSlots;
    std::uint32_t handle =
        0x01000000u | (std::uint32_t(choices.Byte() % 10) << 16) | (choices.Word() & 0xFFFF);
    std::uint32_t arg1 = choices.Word(), arg2 = choices.Word();
    std::string_view text = fuzz_support::AsText(data, size);
    ResetBattle(kPhaseGathering);
    Battle().slots[slot].serial = 7;
    ParseArmyText(slot, text);
    std::int32_t formation[kArmyPieces];
    ParseFormationText(text, formation);
    (void)FormationText(formation);
    (void)ArmyText(slot);
    std::size_t comma = text.find(',');
    std::string_view t1 = text.substr(0, comma);
    std::string_view t2 = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    OnTacticsMessage(0, handle, std::int32_t(handle), -2, std::int32_t(arg1), std::int32_t(arg2), t1, t2);
    for (int i = 0; i < 8; ++i) PumpAnimations();
    ResetTacticsAnimations();
    return 0;
}

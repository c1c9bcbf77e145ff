// stand-in definitions of the mini-game services.
#include "minigames/minigame_services.h"

int ConfirmLeaveTacticsScene() {
    return 0;
}
void MakeTacticsPlayerBot() {}
int FormationPieceForCommand(int command) {
    return command >= kCmdLastFormationPiece ? 0 : command - kCmdFirstFormationPiece;
}
void OnPickFormationPiece(int) {}
void OnTacticsMessage(std::uint32_t, std::uint32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::string_view, std::string_view) {}
void WelcomeTacticsJoiner(const Hero&) {}
void ShowBookOfTactics() {}
CBookOfTacticsDlg*& TheBookOfTactics() {
    static CBookOfTacticsDlg* book = nullptr;
    return book;
}

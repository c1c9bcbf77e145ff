// stand-in definitions of the mini-game services.
#include "minigames/minigame_services.h"

int FormationPieceForCommand(int command) {
    return command >= kCmdLastFormationPiece ? 0 : command - kCmdFirstFormationPiece;
}
void ShowBookOfTactics() {}
CBookOfTacticsDlg*& TheBookOfTactics() {
    static CBookOfTacticsDlg* book = nullptr;
    return book;
}

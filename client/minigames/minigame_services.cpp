// The command numbers of the tactics menus, and the stand-ins of the Book of Tactics window.
#include "minigames/minigame_services.h"

int FormationPieceForCommand(int command) {
    return command >= kCmdLastFormationPiece ? 0 : command - kCmdFirstFormationPiece;
}
void ShowBookOfTactics() {}
CBookOfTacticsDlg*& TheBookOfTactics() {
    static CBookOfTacticsDlg* book = nullptr;
    return book;
}

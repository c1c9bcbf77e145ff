// The command numbers of the tactics menus, and showing the Book of Tactics.
#include "minigames/minigame_services.h"

int FormationPieceForCommand(int command) {
    return command >= kCmdLastFormationPiece ? 0 : command - kCmdFirstFormationPiece;
}

void ShowBookOfTactics() {
    CBookOfTacticsDlg* book = TheBookOfTactics();
    if (!book || !book->IsWindow()) return;
    book->ShowWindow(platform::SW_SHOW);
    book->UpdateControls();
}

// The command numbers of the tactics menus, and showing the Book of Tactics.
#include "minigames/minigame_services.h"

#include <cstdio>

#include "core/clear_placement.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "platform/desktop.h"

// Commands 1424 to 1679 give pieces 0 to 255. There is no lower check: a command below 1424 would
// give a negative piece.
int FormationPieceForCommand(int command) {
    return command >= kCmdLastFormationPiece ? 0 : command - kCmdFirstFormationPiece;
}

void PlaceBookOfTactics(CBookOfTacticsDlg& book) {
    // A book already on show stays where it is.
    if (book.IsWindowVisible()) return;
    const CVessasView* view = MainView();
    if (!view || !view->TopView()) return;
    const platform::Rect board = view->TopView()->GetWindowRect();
    const platform::Size desk = platform::GetDesktopSize();
    MoveClearOf(book, board, {0, board.top, desk.cx, desk.cy});
    const platform::Rect at = book.GetWindowRect();
    char line[96];
    std::snprintf(line, sizeof line, "Book of Tactics at %d,%d", at.left, at.top);
    TraceLog(kTraceDebugLog, line);
}

void ShowBookOfTactics() {
    CBookOfTacticsDlg* book = TheBookOfTactics();
    if (!book || !book->IsWindow()) return;
    // Placed before it is shown, since PlaceBookOfTactics does nothing for a visible book. Without
    // a view the book still shows, at the position it had.
    PlaceBookOfTactics(*book);
    book->ShowWindow(platform::SW_SHOW);
    book->UpdateControls();
}

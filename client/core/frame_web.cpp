// The frame's web and screen operations that other windows call: the in-game browser's pages, the
// world list and the main menu, the tactics book and the help keyword.
#include "core/frame_commands.h"
#include "core/help_file.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "frontend/view_panels.h"

namespace {
// Passes requests from other windows on to the main view, its browser and its tactics book. The
// functions that need the view look it up on each call and skip that work when there is none, so
// callers need no test of their own.
constexpr int kWebModeBlankFirst = 2;
}

void ShowWorldChoiceScreen() {
    // Clears the flag that makes OnWorldSearch ignore requests, even when there is no view to
    // switch.
    if (CMainFrame* frame = MainFrame()) frame->worldSearchRunning = false;
    if (CVessasView* view = MainView()) view->SetGameMode(kModeWorldChoice);
}

void ToggleBookOfTactics(int refresh) {
    CVessasView* view = MainView();
    if (!view || !view->BookOfTactics().IsWindow()) return;
    CBookOfTacticsDlg& book = view->BookOfTactics();
    PlaceBookOfTactics(book);
    // Only toggles a window that already exists; it is placed first, so that it appears in
    // position.
    book.ShowWindow(book.IsWindowVisible() ? platform::SW_HIDE : platform::SW_SHOW);
    // Only the value 1 refreshes, and it does so even when the call has just hidden the book.
    if (refresh == 1) book.RefreshMaps();
}

int IsWebPageShowing() {
    CVessasView* view = MainView();
    return view && view->BrowserFrame().IsWindow() && view->BrowserFrame().IsWindowVisible() ? 1 : 0;
}

void ShowTheDarnURL(int mode, const char* address) {
    TraceLog(kTraceDebugLog, "Entering ShowTheDarnURL");
    if (CVessasView* view = MainView()) view->OnShowWebPage(mode, address);
    TraceLog(kTraceDebugLog, "Leaving ShowTheDarnURL");
}

void OpenWebPage(const char* address) {
    if (CVessasView* view = MainView()) view->OnShowWebPage(kWebModeBlankFirst, address);
}

void LeaveWebPage() {
    ReturnFromWebPage();
}

void ShowMainMenuScreen() {
    if (CVessasView* view = MainView()) view->SetGameMode(kModeMainMenu);
}

void CMainFrame::ShowHelpKeyword(const char* keyword) {
    ::ShowHelpKeyword(this, keyword ? keyword : "");
}

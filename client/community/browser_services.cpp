/*
 * Gives callers free functions for driving the browser screen. The navigation functions go through
 * Frame(), which is null without a main view or a browser window; they then do nothing, and
 * BrowserLastAddress returns an empty string. The home and search pages come from the settings and
 * need no frame.
 */
#include "community/browser_services.h"

#include "community/browser_frame_wnd.h"
#include "core/vessas_view.h"
#include "world/options.h"
#include "world/world_state.h"
#include "platform/html_view.h"

namespace {
CBrowserFrameWnd* Frame() {
    CVessasView* view = MainView();
    return view && view->BrowserFrame().IsWindow() ? &view->BrowserFrame() : nullptr;
}

std::string ShippedPage(const char* relative) {
    return "file:///" + platform::EscapeForFileAddress(ProgramFolder() + "\\" + relative);
}
}  // namespace

void BrowserNavigate(std::string_view address) {
    if (CBrowserFrameWnd* frame = Frame()) frame->Navigate(address, 0);
}

void BrowserReload() {
    // The host compares its current address with itself, finds them equal and refreshes; before
    // the first navigation the address is empty and nothing happens.
    if (CBrowserFrameWnd* frame = Frame()) frame->Navigate(frame->Host().CurrentAddress(), 1);
}

void BrowserNavigateAndWait(std::string_view address) {
    if (CBrowserFrameWnd* frame = Frame()) frame->Host().NavigateAndWait(address);
}

const std::string& BrowserLastAddress() {
    // Static, so that the returned reference stays valid after the call.
    static const std::string none;
    CBrowserFrameWnd* frame = Frame();
    return frame ? frame->Host().CurrentAddress() : none;
}

std::string BrowserHomePage() {
    return ClientSettings().GetString("Preferences", "homePage", ShippedPage("web\\home.htm"));
}

std::string BrowserSearchPage() {
    return ClientSettings().GetString("Preferences", "searchPage", ShippedPage("help\\keywords.htm"));
}

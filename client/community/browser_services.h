#pragma once
// The in-game web browser's frame as the view's web-page screen drives it. Stand-in until the
// browser is built: addresses are only remembered.

#include <string>
#include <string_view>

// stand-in: loads an address in the browser frame; reload loads the current page again.
void BrowserNavigate(std::string_view address);
void BrowserReload();
// stand-in: loads a page in the browser host and waits until it is shown.
void BrowserNavigateAndWait(std::string_view address);
// stand-in: the last address the frame was asked to load.
const std::string& BrowserLastAddress();
// The home page of the web-page screen (a setting).
std::string BrowserHomePage();

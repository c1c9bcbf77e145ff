#pragma once
// The in-game web browser as the view's web-page screen and the scene scripts drive it.

#include <string>
#include <string_view>

// Loads an address in the browser frame; reload loads the current page again.
void BrowserNavigate(std::string_view address);
void BrowserReload();
// Loads a page in the browser host and waits (at most 5 s) until it is shown.
void BrowserNavigateAndWait(std::string_view address);
// The address the browser host was last sent to; empty before the first.
const std::string& BrowserLastAddress();
// The Home and Search pages: settings, by default the shipped home page and the help index.
std::string BrowserHomePage();
std::string BrowserSearchPage();

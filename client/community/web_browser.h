#pragma once
// The page control the browser host embeds: the platform's HTML view with the game's picture
// reader for BMP and JPEG pictures, under the names the host calls it by.

#include "platform/html_view.h"

inline constexpr int kWebBrowserControlId = 47;

class CWebBrowser : public platform::HtmlView {
public:
    CWebBrowser();
};

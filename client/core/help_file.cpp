#include "core/help_file.h"

#include <string>

#include "core/vessas_view.h"
#include "frontend/view_panels.h"
#include "platform/help_file.h"
#include "platform/html_view.h"
#include "platform/path.h"
#include "platform/process.h"
#include "world/world_state.h"

namespace {

// The browser shows its page on a blank one first, as every page the game opens.
constexpr int kWebModeBlankFirst = 2;

std::string HelpFile() {
    return platform::path::Join(ProgramFolder(), kHelpFileName);
}

}  // namespace

void UseInGameBrowserForHelp() {
    platform::help::SetViewer([](const std::string& address) {
        // Before the view exists (or after it is gone) the desktop's opener is all there is.
        if (!MainView()) return platform::process::OpenFile(platform::HtmlFilePath(address));
        ShowWebPage(kWebModeBlankFirst, address.c_str());
        return true;
    });
}

void ShowHelpContents(platform::Window*) {
    platform::help::ShowContents(HelpFile());
}

void ShowHelpKeyword(platform::Window*, std::string_view keyword) {
    platform::help::ShowKeyword(HelpFile(), keyword);
}

void ShowHelpContext(platform::Window*, int context) {
    platform::help::ShowContext(HelpFile(), context);
}

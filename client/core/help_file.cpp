#include "core/help_file.h"

#include "platform/process.h"
#include "world/world_state.h"

namespace {

bool OpenWithDesktop(const std::string& windowsPath) {
    return platform::process::OpenFile(windowsPath);
}

HelpOpener& Opener() {
    static HelpOpener opener = &OpenWithDesktop;
    return opener;
}

void OpenPage(const char* page) {
    const std::string folder = ProgramFolder();
    Opener()(folder.empty() ? std::string(page) : folder + "\\" + page);
}

}  // namespace

void SetHelpOpener(HelpOpener opener) {
    Opener() = opener ? opener : &OpenWithDesktop;
}

void ShowHelpContents(platform::Window*) {
    OpenPage(kHelpContentsPage);
}

void ShowHelpKeyword(platform::Window*, std::string_view) {
    OpenPage(kHelpKeywordPage);
}

void ShowHelpContext(platform::Window* owner, int context) {
    if (context == kHelpContextQuickstart)
        OpenPage(kHelpQuickstartPage);
    else if (context == kHelpContextPets)
        OpenPage(kHelpPetsPage);
    else if (context == kHelpContextWorldEditor)
        OpenPage(kHelpWorldEditorPage);
    else
        ShowHelpContents(owner);
}

#include "dialogs/library_help.h"

#include <string>

#include "platform/files.h"
#include "platform/path.h"
#include "platform/process.h"

namespace qfnet {

namespace {
const char* PageOf(int context) {
    switch (context) {
        case kHelpContextAddressBook:
            return kHelpAddressBookPage;
        case kHelpContextTerminal:
            return kHelpTerminalPage;
        case kHelpContextOptions:
            return kHelpOptionsPage;
        default:
            return kHelpChooserPage;
    }
}
}  // namespace

bool ShowLibraryHelp(int context) {
    // The client runs from its game folder, which holds the help pages.
    return platform::process::OpenFile(platform::path::Join(platform::fs::CurrentFolder(), PageOf(context)));
}

}  // namespace qfnet

#pragma once
// The set-up helper's shortcuts as desktop entries: one on the desktop, and a menu entry (and one
// for the help file) in the user's applications folder.

#include <string>
#include <vector>

namespace qfnet {

struct SetupRequest {
    std::string programFolder;  // real path
    std::string programFile;
    std::string helpFile;  // empty: no help entry
    std::string title;
    bool desktop = true;
    bool startMenu = true;
};

std::string ApplicationsFolder();
std::string DesktopFolder();
// Writes the entries asked for; the paths that could not be written.
std::vector<std::string> WriteSetupEntries(const SetupRequest& request);

}  // namespace qfnet

/*
 * Builds the text of desktop entries for an installed program and writes them to the user's
 * desktop and applications folder. WriteSetupEntries chooses the entries from the request's flags,
 * and the entry builders pass each field through the cleaning helpers. A write that fails does not
 * stop the others: its path joins the returned list, so an empty list means no write failed.
 */
#include "services/setup_entries.h"

#include <cstdlib>

#include "platform/files.h"
#include "platform/path.h"

namespace qfnet {

namespace {

constexpr char kExeSuffix[] = ".exe";

// Desktop-entry quoting: inside double quotes, '"', '`', '$' and '\' are escaped.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Values may not hold line breaks; anything below a blank becomes one.
std::string Value(std::string text) {
    for (char& c : text) {
        // Without this a title holding a line break could start a key line of its own. The cast
        // keeps UTF-8 bytes, negative where char is signed, from counting as control bytes.
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    }
    return text;
}

std::string ProgramPath(const SetupRequest& r) {
    std::string path = r.programFolder + "/" + r.programFile;
    // The Windows name of the program: the file here has no suffix.
    std::size_t n = sizeof kExeSuffix - 1;
    // "game.exe" becomes "game" only when no file of the full name exists. The strict size test
    // keeps the compare offset from underflowing and a bare ".exe" from becoming an empty name.
    if (!platform::fs::Exists(path) && path.size() > n && path.compare(path.size() - n, n, kExeSuffix) == 0) {
        path.resize(path.size() - n);
    }
    return path;
}

std::string ProgramEntry(const SetupRequest& r, const std::string& name) {
    return "[Desktop Entry]\nType=Application\nName=" + Value(name) + "\nComment=Shortcut to the amazing " +
           Value(r.title) + "\nExec=" + Value(Quoted(ProgramPath(r))) + "\nPath=" + Value(r.programFolder) +
           "\nTerminal=false\n";
}

std::string HelpEntry(const SetupRequest& r) {
    return "[Desktop Entry]\nType=Link\nName=" + Value(r.title) + " Help\nURL=file://" +
           Value(r.programFolder + "/" + r.helpFile) + "\n";
}

void Write(const std::string& path, const std::string& text, std::vector<std::string>& failed) {
    if (!platform::fs::WriteAllAtomic(path, text)) failed.push_back(path);
}

}  // namespace

std::string ApplicationsFolder() {
    return platform::fs::ApplicationDataFolder() + "/applications";
}

std::string DesktopFolder() {
    // An empty variable counts as unset. With no HOME either, the result is "./Desktop", relative
    // to the working folder.
    if (auto dir = platform::fs::GetEnv("XDG_DESKTOP_DIR"); dir && !dir->empty()) return *dir;
    auto home = platform::fs::GetEnv("HOME");
    return (home ? *home : std::string(".")) + "/Desktop";
}

std::vector<std::string> WriteSetupEntries(const SetupRequest& r) {
    std::vector<std::string> failed;
    // The title names files: no separators may come through.
    std::string fileTitle = r.title;
    // "A/B" names the file "A_B", while the Name line inside the entry keeps the title's own
    // slash.
    for (char& c : fileTitle) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < ' ') c = '_';
    }
    if (r.desktop) {
        Write(DesktopFolder() + "/shortcut to " + fileTitle + ".desktop", ProgramEntry(r, r.title), failed);
    }
    if (r.startMenu) {
        std::string folder = ApplicationsFolder() + "/" + fileTitle;
        Write(folder + "/" + fileTitle + ".desktop", ProgramEntry(r, r.title), failed);
        if (!r.helpFile.empty()) Write(folder + "/" + fileTitle + " Help.desktop", HelpEntry(r), failed);
    }
    return failed;
}

}  // namespace qfnet

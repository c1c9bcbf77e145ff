/*
 * Looks up page names in the help file, read as a profile, and turns them into file addresses for
 * a viewer. The address functions go through PageOf and then AddressOf, which keeps pages under
 * the help file's folder. An empty address stands for no page and makes the Show functions return
 * false. A viewer that was set receives the address itself; otherwise the page is opened as a
 * file.
 */
#include "platform/help_file.h"

#include <cctype>

#include "platform/html_view.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/profile.h"

namespace platform::help {

namespace {

Viewer& TheViewer() {
    static Viewer viewer;
    return viewer;
}

// A page name of the help file, kept inside the help file's folder.
std::string AddressOf(std::string_view helpFile, const std::string& page) {
    if (page.empty()) return {};
    // The place after '#' is no part of the name on disk, so "guide.htm#top" is resolved as
    // "guide.htm" and gets "#top" back at the end.
    const std::size_t hash = page.find('#');
    const std::string name = page.substr(0, hash);
    std::string resolved;
    if (!path::ResolveUnder(path::Resolve(path::Folder(helpFile)), name, resolved)) return {};
    std::string address = "file://" + EscapeForFileAddress(resolved);
    if (hash != std::string::npos) address += page.substr(hash);
    return address;
}

std::string PageOf(std::string_view helpFile, std::string_view section, std::string_view key) {
    return profile::GetString(section, key, "", path::Resolve(helpFile));
}

// "#place" names with blanks become "%20": the address stays one piece.
std::string PlaceOf(std::string_view keyword) {
    std::string place;
    for (char c : keyword) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')
            place += char(std::tolower(static_cast<unsigned char>(c)));
        else if (c == ' ')
            place += "%20";
    }
    return place;
}

bool Open(const std::string& address) {
    if (address.empty()) return false;
    if (TheViewer()) return TheViewer()(address);
    return process::OpenFile(HtmlFilePath(address));
}

}  // namespace

void SetViewer(Viewer viewer) {
    TheViewer() = std::move(viewer);
}

std::string ContentsAddress(std::string_view helpFile) {
    return AddressOf(helpFile, PageOf(helpFile, "Pages", "Contents"));
}

std::string KeywordAddress(std::string_view helpFile, std::string_view keyword) {
    while (!keyword.empty() && keyword.front() == ' ') keyword.remove_prefix(1);
    while (!keyword.empty() && (keyword.back() == ' ' || keyword.back() == '?')) keyword.remove_suffix(1);
    // Keywords with characters that have a meaning in a profile's own syntax skip the lookup and
    // go to the index.
    if (!keyword.empty() && keyword.find_first_of("=[]\r\n") == std::string_view::npos) {
        std::string page = PageOf(helpFile, "Keywords", keyword);
        if (!page.empty()) return AddressOf(helpFile, page);
    }
    std::string index = AddressOf(helpFile, PageOf(helpFile, "Pages", "Index"));
    const std::string place = PlaceOf(keyword);
    // " Save Game? " without an entry of its own leads to the index page at "#save%20game"; an
    // index entry that already names a place keeps it.
    if (!index.empty() && !place.empty() && index.find('#') == std::string::npos) index += "#" + place;
    return index;
}

// Falls back to the contents only when the number has no entry; an entry whose page AddressOf
// refuses gives an empty address.
std::string ContextAddress(std::string_view helpFile, int context) {
    std::string page = PageOf(helpFile, "Contexts", std::to_string(context));
    return page.empty() ? ContentsAddress(helpFile) : AddressOf(helpFile, page);
}

bool ShowContents(std::string_view helpFile) {
    return Open(ContentsAddress(helpFile));
}

bool ShowKeyword(std::string_view helpFile, std::string_view keyword) {
    return Open(KeywordAddress(helpFile, keyword));
}

bool ShowContext(std::string_view helpFile, int context) {
    return Open(ContextAddress(helpFile, context));
}

}  // namespace platform::help

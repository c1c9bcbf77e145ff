/*
 * Sorts addresses into load, cancel and refuse, and keeps the address list in step with its file.
 * BeforeNavigate looks at the scheme first and goes on to the path check for file: addresses only.
 * LoadUrlList and AddToUrlList share one slot layout, so a change to one has to be made in the
 * other.
 */
#include "community/browser_history.h"

#include <algorithm>
#include <cctype>

#include "core/trace_log.h"
#include "world/world_state.h"
#include "platform/files.h"
#include "platform/html_view.h"
#include "platform/path.h"
#include "platform/process.h"

namespace {
constexpr std::uint32_t kTraceBrowser = 4;
constexpr std::string_view kFileScheme = "file:";
// The game's own page folders (quest diary pages, worlds' HTML, shipped pages, help).
constexpr std::string_view kPageFolders[] = {"worlds", "web", "help", "temp"};

// The length test comes first so that std::equal cannot read past the end of text. The casts keep
// std::tolower within its defined range for bytes above 127.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The folder name has to end at a separator: web\home.htm passes, while website\a.htm and a bare
// web do not.
bool InPageFolder(std::string_view path) {
    for (std::string_view folder : kPageFolders)
        if (StartsWith(path, folder) && path.size() > folder.size() &&
            (path[folder.size()] == '/' || path[folder.size()] == '\\'))
            return true;
    return false;
}

// A file: address names a page inside one of the page folders of the program folder: relative to
// it ("file:web\\home.htm") or absolute below it ("file:///<program folder>\\web\\home.htm").
bool IsGamePage(std::string_view address) {
    std::string path = platform::HtmlFilePath(address);
    if (path.empty()) return false;
    const std::string root = ProgramFolder();
    if (path.front() == '/' || path.front() == '\\') {
        const std::string canonicalRoot = platform::path::Canonical(root);
        const std::string canonical = platform::path::Canonical(path);
        // The size test keeps the index below in range and makes sure that something follows the
        // separator. With the root /g, /g/web/a.htm becomes web/a.htm, while /g2/web/a.htm fails
        // at the 2.
        if (canonical.size() <= canonicalRoot.size() + 1 || canonical.compare(0, canonicalRoot.size(), canonicalRoot) != 0 ||
            canonical[canonicalRoot.size()] != '/')
            return false;
        path = canonical.substr(canonicalRoot.size() + 1);
    }
    std::string out;
    return platform::path::ResolveUnder(root, path, out) && InPageFolder(path);
}
}  // namespace

NavigateVerdict BeforeNavigate(std::string_view address) {
    if (StartsWith(address, "game-class:") || StartsWith(address, "httpx:")) return NavigateVerdict::kCancel;
    if (StartsWith(address, "http://") || StartsWith(address, "https://")) return NavigateVerdict::kAllow;
    if (StartsWith(address, kFileScheme) && IsGamePage(address)) return NavigateVerdict::kAllow;
    TraceLog(kTraceBrowser,
             ("Browser refused " + std::string(address.substr(0, kUrlStoredMaxChars))).c_str());
    return NavigateVerdict::kRefuse;
}

bool OpenInDesktopBrowser(std::string_view address) {
    if (!StartsWith(address, "http://") && !StartsWith(address, "https://")) return false;
    return platform::process::OpenUrl(address);
}

std::vector<std::string> LoadUrlList(const std::string& file) {
    std::vector<std::string> list;
    std::optional<std::string> bytes = platform::fs::ReadAll(file);
    if (!bytes) return list;
    for (int slot = 0; slot < kUrlSlots; ++slot) {
        std::size_t at = std::size_t(slot) * kUrlSlotBytes;
        if (at >= bytes->size()) break;
        std::string_view chunk = std::string_view(*bytes).substr(at, kUrlSlotBytes);
        // With no NUL in the slot, find gives npos and the minimum cuts the text at 498
        // characters.
        std::string_view text = chunk.substr(0, std::min(chunk.find('\0'), kUrlStoredMaxChars));
        if (!text.empty()) list.emplace_back(text);
    }
    return list;
}

void AddToUrlList(std::vector<std::string>& list, std::string_view address, const std::string& file) {
    if (address.empty()) return;
    // The old entry goes before the new one is put in front; the comparison is case-sensitive. The
    // address has to refer to text outside list, since the erase can move the strings before it is
    // copied.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string& s) { return s == address; }),
               list.end());
    list.insert(list.begin(), std::string(address));
    if (list.size() > std::size_t(kUrlSlots)) list.resize(kUrlSlots);
    // Unused slots stay zero and are skipped on loading. Entry 2 starts at byte 1000. An address
    // over 498 characters stays in list but leaves its slot empty in the file.
    std::string image(kUrlFileBytes, '\0');
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k].size() <= kUrlStoredMaxChars) image.replace(k * kUrlSlotBytes, list[k].size(), list[k]);
    platform::fs::WriteAllAtomic(file, image);
}

#include "community/browser_history.h"

#include <algorithm>
#include <cctype>

#include "core/trace_log.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/process.h"

namespace {
constexpr std::uint32_t kTraceBrowser = 4;
constexpr std::string_view kFileScheme = "file:";
// The game's own page folders (quest diary pages, worlds' HTML, shipped pages, help).
constexpr std::string_view kPageFolders[] = {"worlds", "web", "help", "temp"};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// A file: address names a path relative to the program folder that stays inside one of the
// page folders.
bool IsGamePage(std::string_view address) {
    std::string_view path = address.substr(kFileScheme.size());
    while (!path.empty() && (path.front() == '/' || path.front() == '\\')) path.remove_prefix(1);
    std::string out;
    if (path.empty() || !platform::path::ResolveUnder(platform::fs::CurrentFolder(), path, out)) return false;
    for (std::string_view folder : kPageFolders)
        if (StartsWith(path, folder) && path.size() > folder.size() &&
            (path[folder.size()] == '/' || path[folder.size()] == '\\'))
            return true;
    return false;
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
        std::string_view text = chunk.substr(0, std::min(chunk.find('\0'), kUrlStoredMaxChars));
        if (!text.empty()) list.emplace_back(text);
    }
    return list;
}

void AddToUrlList(std::vector<std::string>& list, std::string_view address, const std::string& file) {
    if (address.empty()) return;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string& s) { return s == address; }),
               list.end());
    list.insert(list.begin(), std::string(address));
    if (list.size() > std::size_t(kUrlSlots)) list.resize(kUrlSlots);
    std::string image(kUrlFileBytes, '\0');
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k].size() <= kUrlStoredMaxChars) image.replace(k * kUrlSlotBytes, list[k].size(), list[k]);
    platform::fs::WriteAllAtomic(file, image);
}

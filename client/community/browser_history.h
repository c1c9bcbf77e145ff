#pragma once
// The in-game browser's address rules and history: which addresses may load (the game's own pages
// under its folders, http and https; the pseudo-links and any other scheme are refused) and the
// address list kept in urlList.dat, 20 slots of 500 bytes, newest first.

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kUrlSlots = 20;
inline constexpr std::size_t kUrlSlotBytes = 500;
inline constexpr std::size_t kUrlFileBytes = kUrlSlots * kUrlSlotBytes;
inline constexpr std::size_t kUrlStoredMaxChars = 498;
static_assert(kUrlFileBytes == 10000);
inline constexpr char kUrlListFile[] = "urlList.dat";

enum class NavigateVerdict { kAllow, kCancel, kRefuse };

// BeforeNavigate's decision for an address: game-class: and httpx: are cancelled quietly, http,
// https and file: pages inside the game's folders load, everything else is refused with a trace line.
NavigateVerdict BeforeNavigate(std::string_view address);
// Hands an http or https page to the desktop's browser; false for anything else.
bool OpenInDesktopBrowser(std::string_view address);

// The address list as the address box shows it; the file keeps only the newest 20.
std::vector<std::string> LoadUrlList(const std::string& file = kUrlListFile);
// Moves or inserts the address at the top, keeps at most 20 and rewrites the file whole.
void AddToUrlList(std::vector<std::string>& list, std::string_view address,
                  const std::string& file = kUrlListFile);

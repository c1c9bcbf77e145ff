#pragma once
// The view's panel and offer state kept for the whole program: the shop list and offers, the
// trophy bag, the mini-game offered or open, the web page's remembered mode; and the global
// wrappers that reach the view.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kShopListSize = 1000;
inline constexpr int kMiniGameCount = 8;

struct ViewPanelState {
    std::array<std::int32_t, kShopListSize> shopItems{};
    int shopCount = 0;
    int shopOpen = 0;
    int trophyBagOpen = 0;
    int openMiniGame = 0;  // 1..8, 0 none
    int rememberedMode = 0;
    int webPageUsed = 0;
    std::string lastWebAddress;
    std::string clientWrittenPage;  // a "file:" page the client wrote itself (the quest diary)
};
ViewPanelState& ThePanelState();

// A scene script's shop offer: item ids as 4 hexadecimal digits each (at most 4,000 characters);
// ids outside 1..5,119 are skipped.
void SetShopItems(std::string_view text);
// The mission offer; an empty text withdraws it.
void SetMissionButton(std::string_view text);
// Offers mini-game n on the button bar; n < 1 closes any open one and withdraws the offer.
void SetGameButton(int n);
int ShowTrophyBag(int show);
int IsTrophyBagOpen();
void ShowWebPage(int mode, const char* address);
void ReturnFromWebPage();
// 0..11 for F1..F12, else -1.
int FunctionKeyIndex(std::uint32_t virtualKey);
// F-key n (1..12) in the world.
void OnFunctionKey(int n);
void ShowHotKeysDialog(bool show);
void ShowHotKeyStrip(bool on);
// 1 when the point is in the mini-map and the vessa walks there / the map view moved.
int WalkToMiniMapPoint(int x, int y);
int CenterMapOnMiniMapPoint(int x, int y);
// Only http(s) and the client's own pages are navigated from the web-page screen.
bool IsAllowedWebAddress(std::string_view address);
// A page of the game's help folder (a file: address, links resolved), which the help file opens.
bool IsHelpPage(std::string_view address);

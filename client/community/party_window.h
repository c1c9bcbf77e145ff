#pragma once
// The party window: the own party (a loose following of leader serials in the hero table) as a
// list under a character card, with joining, leaving, locking and booting, and the scene's fighters
// as rows while a scene runs.

#include <cstdint>
#include <memory>

#include "frontend/vessa_card.h"
#include "platform/controls_list_view.h"
#include "platform/gdi.h"
#include "platform/image_list.h"
#include "platform/window.h"

namespace platform {
class Menu;
}
struct Hero;

inline constexpr int kIdcPartyList = 1336;
inline constexpr int kIdcPartyCard = 1338;
inline constexpr int kPartyCardHeight = 256;
inline constexpr std::uint32_t kPartyRefreshMs = 1000;
inline constexpr int kCmdJoinParty = 1146;
inline constexpr int kCmdLeaveParty = 1147;
inline constexpr int kCmdLockParty = 1186;
inline constexpr int kCmdBuyHaloPoints = 1242;
inline constexpr int kCmdBootFromParty = 1256;

enum PartyMark : int { kPartyNone = 0, kPartyFollower = 1, kPartyLeader = 2, kPartyNoActor = 3 };

// Sets the party marks of the hero table; whether somebody follows the own character.
bool MarkPartySlots();
// The row image of a marked slot.
int PartyRowMark(const Hero& hero, bool followed);
// The list's pop-up menu for that player's row.
void BuildPartyMenuItems(std::uint32_t serial, platform::Menu& menu);
// The list's menu commands; false for others.
bool OnPartyCommand(int id, std::uint32_t selectedSerial);

class CWndStatus : public platform::Window {
public:
    CWndStatus();
    ~CWndStatus() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    int RefreshPartyList();
    int UpdateActorStatusRow(int actor, int show);
    void Tick();
    void RepaintStatusHalos();
    platform::ListView& List() { return list_; }
    CVessaCard& Card() { return card_; }
    std::uint32_t CardSerial() const { return cardSerial_; }
    // The selected row's serial, else 0.
    std::uint32_t SelectedSerial() const;

private:
    void OnCreateChildren();
    void Layout();
    void OnListClick(bool sound);
    void OnListRightClick();
    void ShowOnCard(std::uint32_t serial);
    int RowOfSerial(std::uint32_t serial, const char* name, bool insert);
    std::uint32_t lastRefresh_ = 0;
    std::uint32_t cardSerial_ = 0;
    platform::ListView list_;
    CVessaCard card_;
    platform::ImageList images_;
};

// The one party window, else null.
CWndStatus* StatusWindow();
int RefreshPartyList();

#pragma once
// client/community holds the roster menu, guilds, player info, the diary, the globe, halo points,
// the web browser, the form post, the party window and the lag-o-meter.
//
// The roster list of the main view, one row per player heard from, with its nine columns.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/controls_list_view.h"

enum RosterOperation : int {
    kRosterEmpty = 0,
    kRosterRebuild = 1,
    kRosterRefreshRow = 2,
    kRosterDeleteRow = 3,
};

// The list control 1324: owner-drawn rows whose item data is the player's serial.
class CRosterList : public platform::ListView {
public:
    // The nine columns; once, after the control is made.
    void AddColumns();
};

struct RosterCall {
    int operation;
    std::uint32_t serial;
    bool operator==(const RosterCall&) const = default;
};

// CVessasView::UpdateRoster on the main view.
void UpdateRoster(int operation, std::uint32_t serial);
// CVessasView::SetRosterRow on the main view: the player's slot, or -1 (also without a view).
int RefreshRosterRow(std::uint32_t serial);
// Sees every call, RefreshRosterRow as operation 2, so callers can be checked; empty unless a test
// sets it (nothing is kept of the calls otherwise).
std::function<void(const RosterCall&)>& RosterCallTap();

#pragma once
// client/community holds the roster menu, guilds, player info, the diary, the globe, halo points,
// the web browser, the form post, the party window and the lag-o-meter.
//
// The roster list of the main view, one row per player. Stand-in until the roster list is built:
// the calls are recorded so the hero table's callers can be checked.

#include <cstdint>
#include <vector>

enum RosterOperation : int {
    kRosterEmpty = 0,
    kRosterRebuild = 1,
    kRosterRefreshRow = 2,
    kRosterDeleteRow = 3,
};

struct RosterCall {
    int operation;
    std::uint32_t serial;
    bool operator==(const RosterCall&) const = default;
};

// stand-in: CVessasView::UpdateRoster.
void UpdateRoster(int operation, std::uint32_t serial);
// stand-in: SetRosterRow on the main view; -1 when there is no main view (always, for now).
int RefreshRosterRow(std::uint32_t serial);
// stand-in: every call so far, RefreshRosterRow as operation 2; cleared by tests.
std::vector<RosterCall>& RecordedRosterCalls();

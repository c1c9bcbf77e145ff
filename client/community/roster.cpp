#include "community/roster.h"

// stand-in
std::vector<RosterCall>& RecordedRosterCalls() {
    static std::vector<RosterCall> calls;
    return calls;
}

// stand-in
void UpdateRoster(int operation, std::uint32_t serial) {
    RecordedRosterCalls().push_back({operation, serial});
}

// stand-in
int RefreshRosterRow(std::uint32_t serial) {
    RecordedRosterCalls().push_back({kRosterRefreshRow, serial});
    return -1;
}

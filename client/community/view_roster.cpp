// The main view's handlers of the roster list, its player menu and the guild script's answers.
#include "community/guild_script.h"
#include "community/roster_menu.h"
#include "core/vessas_view.h"
#include "platform/controls_list_view.h"

// The header may be read as the larger list-view record only once both the id and the sending
// window match.
std::intptr_t CVessasView::OnNotify(std::uintptr_t id, std::intptr_t header) {
    auto* h = reinterpret_cast<const platform::NotifyHeader*>(header);
    if (h != nullptr && int(id) == kRosterListId && h->from == rosterList_.Handle())
        OnRosterListNotify(*this, *reinterpret_cast<const platform::NmListView*>(header));
    return Default();
}

// The leading :: calls the free function; without it this member would call itself endlessly.
void CVessasView::OnPlayerMenuCommand(int id) {
    ::OnPlayerMenuCommand(id);
}

std::intptr_t CVessasView::OnFormResults(std::uintptr_t, std::intptr_t) {
    ShowGuildFormResults(this);
    return 0;
}

// Empty without a list window or a selection; -1 starts the search before the first row.
std::optional<std::uint32_t> CVessasView::SelectedRosterSerial() {
    if (!rosterList_.IsWindow()) return std::nullopt;
    int row = rosterList_.GetNextItem(-1, platform::LVNI_SELECTED);
    if (row < 0) return std::nullopt;
    return std::uint32_t(rosterList_.GetItemData(row));
}

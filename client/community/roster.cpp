/*
 * Keeps the main view's roster list in step with the hero table. UpdateRoster and RefreshRosterRow
 * report to the tap first, then look for the list and stop there if the view or its control does
 * not exist. Rows are keyed by serial, held as item data, so SetRosterRow finds and rewrites a
 * player's row wherever sorting has put it.
 */
#include "community/roster.h"

#include "core/vessas_view.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/roster_row.h"
#include "session/known_players.h"
#include "session/player_identity.h"
#include "world/options.h"
#include "world/world_crc.h"

namespace {

// Paired by index with kWidths. A list shorter than kRosterColumns would still compile and leave
// null headings at the end.
constexpr const char* kHeadings[kRosterColumns] = {"Vessa",   "Age",        "Guild",   "Rating",  "Skin",
                                                   "Vessa #", "Version ID", "#Cheats", "Language"};
constexpr int kWidths[kRosterColumns] = {125, 65, 55, 55, 120, 130, 120, 90, 90};

CRosterList* List() {
    CVessasView* view = MainView();
    if (view == nullptr || !view->RosterList().IsWindow()) return nullptr;
    return &view->RosterList();
}

int SetRosterRow(CRosterList& list, std::uint32_t serial) {
    int row = list.FindItemByData(serial);
    if (row < 0) {
        row = list.InsertItem(list.GetItemCount(), "");
        list.SetItemData(row, serial);
    }
    int slot = FindHeroBySerNum(serial);
    Hero* heroes = HeroTable();
    if (slot < 0 || heroes == nullptr) return -1;
    const Hero& hero = heroes[slot];
    RosterRowContext context;
    context.localSerial = PlayerSerial();
    context.whisperSerial = std::uint32_t(Prefs().whisperSerNum);
    context.currentWorldCrc = WorldCrc();
    context.lastIncarnationName = ReadSerNumInfo(serial, "lastIncarnationName");
    RosterRow r = MakeRosterRow(hero, context);
    for (int c = 0; c < kRosterColumns; ++c) list.SetItemText(row, c, r.columns[std::size_t(c)]);
    list.SetItemImage(row, r.icon);
    // The mask limits the change to the state image bits, so refreshing a row leaves its selection
    // alone.
    list.SetItemState(row, r.overlay, platform::LVIS_STATEIMAGEMASK);
    return slot;
}

}  // namespace

void CRosterList::AddColumns() {
    for (int c = 0; c < kRosterColumns; ++c) InsertColumn(c, kHeadings[c], platform::LVCFMT_LEFT, kWidths[c]);
}

std::function<void(const RosterCall&)>& RosterCallTap() {
    static std::function<void(const RosterCall&)> tap;
    return tap;
}

void UpdateRoster(int operation, std::uint32_t serial) {
    // Calling an empty std::function throws, hence the test first.
    if (RosterCallTap()) RosterCallTap()({operation, serial});
    CRosterList* list = List();
    if (list == nullptr) return;
    switch (operation) {
        case kRosterEmpty:
            list->DeleteAllItems();
            break;
        // Clearing first drops the rows of players no longer in the table; the selection goes with
        // them.
        case kRosterRebuild: {
            list->DeleteAllItems();
            Hero* heroes = HeroTable();
            for (int i = 0; heroes != nullptr && i < kHeroSlots; ++i)
                if (heroes[i].state != kHeroFree) SetRosterRow(*list, heroes[i].serial);
            break;
        }
        case kRosterRefreshRow:
            SetRosterRow(*list, serial);
            break;
        case kRosterDeleteRow: {
            int row = list->FindItemByData(serial);
            if (row >= 0) list->DeleteItem(row);
            break;
        }
        default:
            break;
    }
}

int RefreshRosterRow(std::uint32_t serial) {
    // Reports to the tap and calls SetRosterRow itself, because UpdateRoster returns no slot and
    // going through it would report the call twice.
    if (RosterCallTap()) RosterCallTap()({kRosterRefreshRow, serial});
    CRosterList* list = List();
    if (list == nullptr) return -1;
    return SetRosterRow(*list, serial);
}

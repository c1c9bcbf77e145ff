/*
 * Draws one row of the roster list, cell by cell from the left. The item data is a hero's serial
 * number, which RowHero turns into a record used only to choose text colours; text, icons and
 * widths come from the list. The text colour and background mode found in the device context are
 * put back at the end.
 */
#include "frontend/roster_rows.h"

#include <string>

#include "frontend/view_icons.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/controls_list_view.h"
#include "platform/device_context.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace {

using platform::Rgb;
constexpr platform::Colour kSelectedRow = Rgb(0, 0, 0);
constexpr platform::Colour kRow = Rgb(64, 64, 64);
constexpr platform::Colour kText = Rgb(215, 215, 215);
constexpr platform::Colour kGold = Rgb(255, 204, 0);
constexpr platform::Colour kMissing = Rgb(192, 96, 96);
constexpr platform::Colour kRelation[] = {Rgb(0, 255, 0), Rgb(102, 191, 0), Rgb(255, 128, 128)};
constexpr int kIconSide = 16;
constexpr int kMargin = 4;
constexpr std::size_t kMaxColumnText = 900;
constexpr int kStateImageShift = 12;
constexpr int kColumnName = 0;
constexpr int kColumnRelation = 2;
constexpr int kColumnSkin = 4;
constexpr int kColumnGold = 5;
constexpr int kColumnLanguage = 8;

// Falls back to the local hero when the serial has no valid slot. The result may still be null,
// which is why the colour choices test it.
const Hero* RowHero(std::uint32_t serial) {
    Hero* heroes = HeroTable();
    int slot = FindHeroBySerNum(serial);
    if (heroes && slot >= 0 && slot < kHeroSlots) return &heroes[slot];
    return LocalHero();
}

}  // namespace

void DrawRosterRow(const platform::ListView& list, const platform::DrawItemStruct& item) {
    using namespace platform;
    if (!item.dc || item.itemId < 0) return;
    DeviceContext& dc = *item.dc;
    const bool selected =
        list.GetItemState(item.itemId, LVIS_SELECTED) != 0 || (item.itemState & ODS_SELECTED);
    dc.FillSolidRect(item.rcItem, selected ? kSelectedRow : kRow);
    const int image = list.GetItemImage(item.itemId);
    // The state image index sits above bit 12: a state of 0x3000 gives 3, passed on below as 2,
    // and no state image gives -1.
    const int stateImage = int(list.GetItemState(item.itemId, LVIS_STATEIMAGEMASK) >> kStateImageShift);
    const Hero* hero = RowHero(std::uint32_t(list.GetItemData(item.itemId)));
    const BkMode oldMode = dc.SetBkMode(BkMode::kTransparent);
    const Colour oldColour = dc.TextColour();
    int left = item.rcItem.left;
    for (int column = 0; column < kRosterColumns && column < list.GetColumnCount(); ++column) {
        const int width = list.GetColumnWidth(column);
        Rect cell{left, item.rcItem.top, left + width, item.rcItem.bottom};
        Colour colour = kText;
        if (column == kColumnName) {
            // Centres the icons: a row 20 high puts them 2 pixels down. They stand at offsets 0
            // and 16, and the text starts at 36, margin included.
            const int y = cell.top + (cell.Height() - kIconSide) / 2;
            DrawBuddyImage(&dc, stateImage - 1, cell.left, y);
            DrawStatusIcon(dc, cell.left + kIconSide, y, image);
            cell.left += 2 * kIconSide;
            colour = kGold;
        } else if (column == kColumnRelation && hero && hero->guildRelation >= 0 &&
                   hero->guildRelation <= 2) {
            // The range test before this keeps the index within the three colours.
            colour = kRelation[hero->guildRelation];
        } else if (column == kColumnSkin && hero && hero->skinMissing) {
            colour = kMissing;
        } else if (column == kColumnGold) {
            colour = kGold;
        } else if (column == kColumnLanguage && hero && Prefs().languageMuteLevel != 0 &&
                   hero->languageRating >= Prefs().languageMuteLevel) {
            // A mute level of 0 turns this off; at level 3, ratings of 3 and above are marked.
            colour = kMissing;
        }
        std::string text = list.GetItemText(item.itemId, column).substr(0, kMaxColumnText);
        Rect inner{cell.left + kMargin, cell.top, cell.right - kMargin, cell.bottom};
        dc.SetTextColour(colour);
        dc.DrawText(text, inner, kDtVCenter | kDtSingleLine | kDtNoPrefix | kDtEndEllipsis);
        // Advances by the full column width, since cell.left may have moved past the icons.
        left += width;
    }
    dc.SetTextColour(oldColour);
    dc.SetBkMode(oldMode);
}

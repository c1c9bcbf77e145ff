/*
 * Carries out the sale a row menu offered and builds the menu lines for it. A SaleOffer holds the
 * item, equipped flag and price fixed when the menu was made, and both sale methods refresh the
 * items window for that item afterwards.
 */
#include "play/items/item_sale.h"

#include "core/game_message_box.h"
#include "play/items/equipment_rules.h"
#include "play/items/item_text.h"
#include "play/items/panel_refresh.h"
#include "world/world_config.h"

namespace {

constexpr int kMessageBoxYesNo = 4;
constexpr int kAnswerYes = 6;

}  // namespace

void SaleOffer::SellOne(platform::Window* parent) const {
    SellOwnedItem(parent, item, equipped, price);
    RefreshItemsWindow(item);
}

void SaleOffer::SellAll(platform::Window* parent) const {
    if (GameMessageBox(parent, "You really want to sell ALL of these?", "Really?", kMessageBoxYesNo) !=
        kAnswerYes)
        return;
    // Each pass sells one at the same price, and the first sale that reports failure ends the
    // loop; the window is refreshed once, after the last.
    while (SellOwnedItem(parent, item, equipped, price)) {
    }
    RefreshItemsWindow(item);
}

void AppendCannotSell(platform::Menu& menu, const char* name) {
    // Greyed lines keep their command ids but cannot be chosen, so no sale command follows from
    // them.
    const std::uint32_t off = platform::MF_STRING | platform::MF_GRAYED | platform::MF_DISABLED;
    menu.AppendMenu(off, kCmdSellIt, FormatText("You cannot sell the %s.", name));
    menu.AppendMenu(off, kCmdSellAll, FormatText("You cannot sell any %s.", name));
}

void AppendSellOne(platform::Menu& menu, std::uint32_t flags, const char* name, int price) {
    menu.AppendMenu(flags, kCmdSellIt,
                    FormatText("Sell %s for %d %s.", name, price, TheWorldConfig().goldName.c_str()));
}

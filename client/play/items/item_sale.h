#pragma once
// Selling an owned item from a possession panel's row menu: the menu lines and the sale they lead to.

#include <cstdint>

#include "platform/menu.h"

namespace platform {
class Window;
}

inline constexpr int kCmdSellIt = 2225;
inline constexpr int kCmdSellAll = 2226;

// The item a row menu offered for sale, kept until the menu's command comes.
struct SaleOffer {
    int item = 0;
    bool equipped = false;
    int price = 0;

    void SellOne(platform::Window* parent) const;
    // Asks first, then sells one after another until a sale fails.
    void SellAll(platform::Window* parent) const;
};

// The two greyed lines of an item that cannot be sold here.
void AppendCannotSell(platform::Menu& menu, const char* name);
// "Sell <name> for <price> <gold>."
void AppendSellOne(platform::Menu& menu, std::uint32_t flags, const char* name, int price);

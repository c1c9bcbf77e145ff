#pragma once
// The view panels' buttons that scene hosts set on their guests: the SHOP offer and the GAME button.
// Stand-in until the view panels are built: nothing is shown.

#include <string>
#include <string_view>

// stand-in: the scene's shop offer.
void SetShopItems(std::string_view offer);
// stand-in: the GAME button shows that mini-game.
void SetGameButton(int game);

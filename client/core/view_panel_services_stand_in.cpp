// stand-in definitions of the view panels' buttons.
#include "core/view_panel_services.h"

void SetShopItems(std::string_view) {}
void SetGameButton(int) {}

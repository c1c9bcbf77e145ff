#pragma once
// The Book of Tactics' panel: the players with the minimap, the army editor and the statistics,
// or the download and missing-assets texts, and the mouse on it with its two popup menus.

#include <string>

#include "image/cdib.h"
#include "platform/menu.h"
#include "platform/types.h"

namespace platform {
class DeviceContext;
class Window;
}  // namespace platform

enum BookPage : int { kBookPageStatus = 0, kBookPageArmy = 1, kBookPageStats = 2 };

// What the drawing remembers for the mouse.
struct BookPanelState {
    platform::Rect playerRows[4] = {};
    platform::Rect armyCells[9] = {};
    int hoveredCell = -1;
    int minimapSide = 0;
    int lastPage = -1;
    bool mapsListed = false;  // the tactics file lists maps
};
BookPanelState& TheBookPanel();

// Draws the page into panel (its size is the panel's) with the mouse relative to the panel.
void PaintBookPanel(CDIB& panel, int page, platform::Point mouse);
// Draws the page into an off-screen picture and copies it to rect of dc.
void DrawBookPanel(platform::DeviceContext& dc, const platform::Rect& rect, int page, platform::Point mouse);
// The missing-assets or download text, empty when the pages show.
std::string BookPanelText();

void OnTacticsPanelClick(bool rightButton, platform::Point point, platform::Point panelSize, int page,
                         platform::Window* owner);
// The host's menu on a player row (command 1341).
void ShowPlayerMenu(int slot, platform::Window* owner);
platform::Menu BuildPiecePickMenu(int cell);
void ShowPiecePickMenu(int cell, platform::Window* owner);

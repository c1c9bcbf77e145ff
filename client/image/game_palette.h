#pragma once
// The client's one game palette (from art\vessas.pal), its colour table for fast lookups, and the 256
// recolouring tables that tint monsters and players.

#include <cstdint>
#include <string_view>

#include "platform/gdi.h"
#include "platform/types.h"

class CDIB;

inline constexpr int kColorIndexTableCount = 256;
inline constexpr int kDistinctColorIndexTables = 32;  // tables 1..32 recolour; the rest are identity

// The game palette; a null palette until one is loaded (pictures then use the system palette).
const platform::LogicalPalette& GamePalette();
// The game palette for CDIB loads: null when none is loaded.
const platform::LogicalPalette* GamePalettePointer();

// Entry index of the game palette (the system palette while none is loaded) as 0x00BBGGRR.
platform::Colour PaletteColor(int index);
// The index of the smallest squared RGB distance, lowest index on ties.
int NearestPaletteIndex(platform::Colour colour);
// The same question asked of the palette object.
int GdiNearestPaletteIndex(platform::Colour colour);

// Reads "<programFolder>\art\vessas.pal" and, when it holds a palette, makes it the game palette
// and loads the recolouring tables. Returns 1 when a palette was loaded; the body of
// CMainFrame::LoadGamePalette.
int LoadGamePalette(std::string_view programFolder);
// Loads "<programFolder>\art\colorIndexTables.bmp", building the tables when it is missing or not
// 256 x 256.
void LoadColorIndexTables(std::string_view programFolder);
// Fills a 256 x 256 picture: row t is table t, column i its entry for palette index i.
void BuildColorIndexTables(CDIB& tables);
// Table t (0..255) of 256 entries.
const std::uint8_t* ColorIndexTable(int table);
// code = mode x 1,000 + table; mode non-zero adds a ghostly checkerboard.
void RecolorDib(CDIB& dib, int code);

// Back to no palette and identity tables (tests and a fresh start).
void ResetGamePalette();

#pragma once
// The 17 item art sets of the loaded world, ten variants each: horizontal strips of cells.

#include <string_view>

class CDIB;

inline constexpr int kItemArtSetCount = 17;
inline constexpr int kItemArtVariants = 10;

// Loads every set, the world's file winning over the program folder's; a missing file leaves its
// picture empty.
void LoadItemArtSets(std::string_view world);
// The strip of an item kind and variant (other variants give 0), with its cell size.
CDIB& GetItemArtDib(int kind, int variant, int* cellWidth, int* cellHeight);
void FreeItemArtSets();

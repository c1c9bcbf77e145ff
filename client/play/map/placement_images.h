#pragma once
// The pictures of the current map's monster placements and which monsters the vessa has seen.

#include <memory>

class CDIB;

inline constexpr int kSeenCacheSize = 4096;
enum SeenState : int { kSeenUnknown = 0, kSeenYes = 1, kSeenNo = 2 };

// The cached picture of a placement, loaded on first use (null when it cannot be loaded).
CDIB* PlacementImage(int index);
// Frees and clears the cached picture of all placements (one or every one).
void FreePlacementImage(int index);
void FreePlacementImages();
void FreeMonsterPlacementPictures();

// Whether the vessa has met monster id; asked of "monsters seen" once, then cached.
bool IsMonsterSeen(int monsterId);
// Records the monster as met on the current map.
void RecordMonsterSeen(int monsterId, int map);
void ClearSeenCache();

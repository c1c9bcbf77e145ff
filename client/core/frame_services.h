#pragma once
// Small services of the main frame that many parts of the client use: the tracked heap, font
// scaling, the idle test and the session's name state.

#include <cstddef>
#include <cstdint>

#include "core/debug_log.h"

struct AllocationStats {
    std::uintptr_t first = 0;
    std::uintptr_t highest = 0;
    std::uint64_t totalBytes = 0;
    std::uintptr_t Span() const { return highest - first; }
};

// A plain heap block (uninitialised, released with std::free) that is counted in the statistics.
void* TrackedAlloc(std::size_t size);
const AllocationStats& TrackedAllocStats();
// Counts a block made elsewhere (the arena) in the statistics.
void NoteTrackedBlock(std::uintptr_t address, std::size_t size);

// The font's designed size is kept on this screen: points * 17 / text height, toward zero.
int ScaleFont(int points);
// The pixel height of the program's 10-point font, at least 1; measured when the frame is created.
int TextHeight();
void SetTextHeight(int height);

// 1 when more than seconds * 1000 ms passed since the player's last input.
int IdleLongerThan(int seconds);
// The frame's name state, -1 without a frame.
int GetNameState();
void ResetSessionState();
// The spell the player selected, -1 for none.
std::int32_t& SelectedSpellSlot();
void ClearServerMessages();
void TileEditorWindows();

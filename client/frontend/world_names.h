#pragma once
// The world-choice screen's table of world names: 128 names of at most 32 characters and their
// count, filled from the worlds folder and read by the world list's click.

#include <array>

inline constexpr int kWorldNameSlots = 128;
inline constexpr int kWorldNameChars = 32;

struct WorldNameTable {
    std::array<std::array<char, kWorldNameChars + 1>, kWorldNameSlots> names{};
    int count = 0;

    // False (nothing stored) when the table is full or the name is longer than 32 characters.
    bool Add(const char* name);
    const char* Name(int i) const { return i >= 0 && i < count ? names[std::size_t(i)].data() : ""; }
    void Sort();
    void Clear() { count = 0; }
};

// At program start it holds the built-in example names, "The Very First World" first.
WorldNameTable& TheWorldNameTable();

// Case-insensitive order of the world list; below 0, 0 or above 0.
int CompareWorldNames(const char* a, const char* b);

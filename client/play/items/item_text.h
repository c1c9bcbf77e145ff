#pragma once
// Text shared by the possession windows: printf-style formatting into a string, the item record of
// an id, and the uses an item's description goes on with.

#include <cstdio>
#include <string>

struct ItemRecord;

template <class... Args>
std::string FormatText(const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// The record of an item id, or nullptr outside the table (or before it loads).
const ItemRecord* ItemRecordOf(int item);

// " Casts <spell> spell." (not for boots, whose spell is their effect), the boots' phrase and
// " Consumes <n> <trophy>.", each where the item has it.
void AppendItemUses(std::string& text, const ItemRecord& item);

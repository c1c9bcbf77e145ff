#pragma once
// The property editor's choice list: the rows a property of a choice-list kind offers (equipment
// classes, frames, colour tables, elements, boot effects, spells, or the files of a folder), the
// row holding the current value, and the value a chosen row stands for.

#include <string>
#include <string_view>
#include <vector>

#include "editor/property_schema.h"

struct ChoiceRow {
    std::string text;
    int data = 0;
    bool hasData = false;  // folder rows carry only their text
};

struct ChoiceList {
    std::vector<ChoiceRow> rows;
    bool sorted = false;
    int selected = -1;  // the row of the current value, -1 none
};

// Folders list at most this many names, each folder.
inline constexpr int kChoiceFolderNames = 8191;

// frames: the preview image's frame count (for "poses").
ChoiceList BuildChoiceList(const PropertyDescriptor& d, std::string_view value, int frames);
// The value text a chosen row writes: its number for the kinds that store one, else its text.
std::string ChoiceValueText(const PropertyDescriptor& d, const ChoiceRow& row);

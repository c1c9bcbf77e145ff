/*
 * Turns a property's choice description into the rows a list offers, and a picked row back into
 * the text to store. The description's four fields give the source, a file pattern, whether to cut
 * extensions and whether to sort. A source is either one of six built-in names, whose rows carry a
 * number, or a folder name, whose rows carry just text. BuildChoiceList gathers the rows, sorts
 * them, and only then looks for the row of the current value, because sorting moves the indexes.
 */
#include "editor/property_choices.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/file_lists.h"
#include "platform/path.h"
#include "world/game_tables.h"
#include "world/world_state.h"

namespace {

constexpr int kElementRows = 256;
constexpr int kBootRows = 13;

void AddNumbered(ChoiceList& list, int value, std::string text) {
    list.rows.push_back({std::move(text), value, true});
}

void AddFolder(ChoiceList& list, const std::string& folder, const std::string& pattern, bool cutExtension) {
    // The names ListFiles puts here are owned by this function: each is copied into a string and
    // freed, even when the name is then skipped.
    std::vector<char*> names(kChoiceFolderNames + 1, nullptr);
    const int n = std::min(ListFiles(folder.c_str(), pattern.c_str(), names.data(), kChoiceFolderNames),
                           kChoiceFolderNames);
    for (int i = 0; i < n; ++i) {
        if (names[std::size_t(i)] == nullptr) continue;
        std::string name = names[std::size_t(i)];
        std::free(names[std::size_t(i)]);
        if (name.empty() || name[0] == '.') continue;
        // Cuts from the last dot, so "a.b.wav" becomes "a.b".
        if (cutExtension)
            if (std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
        list.rows.push_back({std::move(name), 0, false});
    }
}

// Characters are taken as unsigned because std::tolower is undefined for the negative values a
// plain char can hold.
bool LessNoCase(const ChoiceRow& a, const ChoiceRow& b) {
    return std::lexicographical_compare(a.text.begin(), a.text.end(), b.text.begin(), b.text.end(),
                                        [](unsigned char x, unsigned char y) {
                                            return std::tolower(x) < std::tolower(y);
                                        });
}

}  // namespace

ChoiceList BuildChoiceList(const PropertyDescriptor& d, std::string_view value, int frames) {
    ChoiceList list;
    const std::string source = ChoiceKey(d.choices, 0);
    const std::string pattern = ChoiceKey(d.choices, 1);
    const bool cutExtension = PropertyNumber(ChoiceKey(d.choices, 2)) != 0;
    list.sorted = PropertyNumber(ChoiceKey(d.choices, 3)) != 0;
    const int number = PropertyNumber(value);
    if (source == "equips") {
        for (const EquipClassEntry& e : EquipClasses()) AddNumbered(list, e.value, EquipClassLabel(e.value));
    } else if (source == "poses") {
        for (int f = 0; f < frames; ++f) AddNumbered(list, f, "Frame #" + std::to_string(f));
    } else if (source == "colors") {
        for (int c = 0; c < kColorTableCount; ++c) AddNumbered(list, c, ColorTableName(c));
    } else if (source == "elements") {
        for (int e = 0; e < kElementRows; ++e) AddNumbered(list, e, ElementChoiceLabel(e));
    } else if (source == "boots") {
        for (int b = 0; b < kBootRows; ++b) AddNumbered(list, b, BootEffectLabel(b));
    } else if (source == "spells") {
        const SpellRecord* spells = SpellTable();
        // Row 0 is offered even when there is no spell table; the loop then starts at 1.
        AddNumbered(list, 0, SpellChoiceLabel(0));
        for (int s = 1; spells != nullptr && s < kSpellCount; ++s)
            if (spells[s].inUse) AddNumbered(list, s, SpellChoiceLabel(s));
    } else if (!source.empty() && platform::path::IsSafeComponent(source)) {
        // The world's own files first, then the program's.
        AddFolder(list, ProgramFolder() + "\\worlds\\" + CurrentWorldName() + "\\" + source, pattern,
                  cutExtension);
        AddFolder(list, ProgramFolder() + "\\" + source, pattern, cutExtension);
    }
    // Stable, so when a name stands in both folders the world's row stays ahead of the program's.
    if (list.sorted) std::stable_sort(list.rows.begin(), list.rows.end(), LessNoCase);
    // Stops at the first match. Numbered rows compare as numbers, folder rows by exact text, case
    // included.
    for (std::size_t i = 0; i < list.rows.size() && list.selected < 0; ++i) {
        const ChoiceRow& row = list.rows[i];
        if (row.hasData ? row.data == number : row.text == value) list.selected = int(i);
    }
    return list;
}

std::string ChoiceValueText(const PropertyDescriptor& d, const ChoiceRow& row) {
    switch (d.kind) {
        case kKindElement:
        case kKindColorTable:
        case kKindFrame:
        case kKindEquipClass:
        case kKindBoots:
        case kKindSpell:
            return std::to_string(row.data);
        default:
            return row.text;
    }
}

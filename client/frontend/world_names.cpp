/*
 * Keeps the world names in one shared fixed-size table, seeded with examples on first use, and
 * sorts its filled rows with the same case-blind comparison that callers can use.
 */
#include "frontend/world_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr const char* kExamples[] = {"The Very First World", "Evergreen Vale", "The Sunken Fen",
                                     "Morvane Reach"};

}  // namespace

bool WorldNameTable::Add(const char* name) {
    if (!name || count >= kWorldNameSlots) return false;
    std::size_t n = std::strlen(name);
    if (n > std::size_t(kWorldNameChars)) return false;
    // Copies the closing zero too; a name of 32 characters fills its 33-byte row exactly.
    std::memcpy(names[std::size_t(count)].data(), name, n + 1);
    ++count;
    return true;
}

void WorldNameTable::Sort() {
    std::sort(names.begin(), names.begin() + count,
              [](const auto& a, const auto& b) { return CompareWorldNames(a.data(), b.data()) < 0; });
}

WorldNameTable& TheWorldNameTable() {
    static WorldNameTable table = [] {
        WorldNameTable t;
        for (const char* name : kExamples) t.Add(name);
        return t;
    }();
    return table;
}

int CompareWorldNames(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int ca = std::tolower(static_cast<unsigned char>(*a));
        int cb = std::tolower(static_cast<unsigned char>(*b));
        // A shorter name sorts first: "Fen" against "fens" ends at 0 - 115.
        if (ca != cb || ca == 0) return ca - cb;
    }
}

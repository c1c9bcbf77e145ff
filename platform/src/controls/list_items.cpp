// The item store of list and combo boxes.
#include <algorithm>
#include <cctype>

#include "platform/controls_lists.h"

namespace platform {

namespace {
// Keeps the text and caller data of rows in one vector, addressed by position. Adding appends or,
// when sorted_ is set, finds the place with the same case-blind comparison that both searches use.
// A bad index is answered with -1, false or an empty string, except in Insert, which appends.
// Positions hold until an insertion or deletion shifts the rows.
int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast matters because tolower is undefined for a negative char other than EOF.
        int x = std::tolower(static_cast<unsigned char>(a[i])),
            y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With a common start the shorter text comes first, so "ab" sorts before "ABC".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
bool StartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}
}  // namespace

int ListItems::Add(std::string_view text) {
    if (!sorted_) {
        items_.push_back(Item{std::string(text), 0});
        return Count() - 1;
    }
    // The upper bound puts a new text after its equals, so duplicates stay in the order they were
    // added.
    auto it = std::upper_bound(items_.begin(), items_.end(), text, [](std::string_view t, const Item& item) {
        return CompareNoCase(t, item.text) < 0;
    });
    it = items_.insert(it, Item{std::string(text), 0});
    return int(it - items_.begin());
}

int ListItems::Insert(int index, std::string_view text) {
    if (index < 0 || index > Count()) index = Count();
    items_.insert(items_.begin() + index, Item{std::string(text), 0});
    return index;
}

bool ListItems::Delete(int index) {
    if (!Valid(index)) return false;
    items_.erase(items_.begin() + index);
    return true;
}

int ListItems::FindPrefix(int start, std::string_view prefix) const {
    const int n = Count();
    for (int k = 1; k <= n; ++k) {
        // The search begins after start, wraps, and tests start itself last: with 4 rows and start
        // 2 it visits 3, 0, 1, 2. A start of -1 begins at row 0.
        int i = ((start < 0 ? -1 : start) + k) % n;
        if (StartsNoCase(At(i).text, prefix)) return i;
    }
    return -1;
}

int ListItems::FindExact(int start, std::string_view text) const {
    const int n = Count();
    for (int k = 1; k <= n; ++k) {
        int i = ((start < 0 ? -1 : start) + k) % n;
        if (CompareNoCase(At(i).text, text) == 0) return i;
    }
    return -1;
}

// One error answer serves both boxes.
static_assert(LB_ERR == -1 && CB_ERR == -1);

int ListItems::CopyText(int index, std::string& out) const {
    if (!Valid(index)) return -1;
    out = At(index).text;
    return int(out.size());
}

std::string ListItems::TextOf(int index) const {
    return Valid(index) ? At(index).text : std::string();
}

int ListItems::TextLength(int index) const {
    return Valid(index) ? int(At(index).text.size()) : -1;
}

int ListItems::SetData(int index, std::uintptr_t data) {
    if (!Valid(index)) return -1;
    At(index).data = data;
    return 0;
}

std::uintptr_t ListItems::DataOf(int index) const {
    return Valid(index) ? At(index).data : std::uintptr_t(std::intptr_t(-1));
}

}  // namespace platform

#pragma once
// A table a load fills from nothing, cleared as the load comes to each record rather than all at
// once first: a record is cleared when a line first takes it, while it is about to be written
// anyway, and the records no line took are cleared once the lines are read. The table then ends
// as if it had been cleared first, whatever was written into it since the last load.

#include <cstring>
#include <vector>

template <typename Record>
class FreshTable {
public:
    FreshTable(Record* table, int count) : table_(table), taken_(std::size_t(count), false) {}

    // The record of an ID inside the table, empty when no line of this load took it before.
    Record& Take(int id) {
        Record& r = table_[id];
        if (!taken_[std::size_t(id)]) {
            taken_[std::size_t(id)] = true;
            std::memset(static_cast<void*>(&r), 0, sizeof r);
        }
        return r;
    }

    // Clears the records no line took, a run of them at a time.
    void ClearUntaken() {
        const std::size_t count = taken_.size();
        for (std::size_t first = 0; first < count;) {
            if (taken_[first]) {
                ++first;
                continue;
            }
            std::size_t end = first;
            while (end < count && !taken_[end]) ++end;
            std::memset(static_cast<void*>(table_ + first), 0, sizeof(Record) * (end - first));
            first = end;
        }
    }

private:
    Record* table_;
    std::vector<bool> taken_;
};

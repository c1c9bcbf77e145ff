/*
 * Lists folder entries and copies each name into a tracked buffer of its own. Both listings fill
 * the array from index 0 and return how many they stored; if a buffer cannot be had they stop and
 * keep the names so far.
 */
#include "core/file_lists.h"

#include <cstring>
#include <string>

#include "core/frame_services.h"
#include "platform/path.h"

namespace {

char* CopyName(const std::string& name) {
    char* buffer = static_cast<char*>(TrackedAlloc(kListedNameSize));
    if (!buffer) return nullptr;
    // strncpy writes no terminator when the name has 259 bytes or more, so the last byte is set by
    // hand and longer names are cut.
    std::strncpy(buffer, name.c_str(), kListedNameSize - 1);
    buffer[kListedNameSize - 1] = '\0';
    return buffer;
}

}  // namespace

int ListSubdirectories(const char* pattern, char** names, int capacity) {
    if (!pattern || !names) return 0;
    int count = 0;
    for (const auto& entry : platform::path::List(pattern)) {
        if (count >= capacity) break;
        if (!entry.isFolder || entry.name == "." || entry.name == "..") continue;
        char* name = CopyName(entry.name);
        if (!name) break;
        names[count++] = name;
    }
    return count;
}

int ListFiles(const char* folder, const char* pattern, char** names, int capacity) {
    // A capacity of 0 has no room even for the first match.
    if (!folder || !pattern || !names || capacity < 1) return 0;
    int count = 0;
    for (const auto& entry : platform::path::List(platform::path::Join(folder, pattern))) {
        // A capacity of 5 stores at most 4 names, while a capacity of 1 still stores one.
        if (count > 0 && count >= capacity - 1) break;
        char* name = CopyName(entry.name);
        if (!name) break;
        names[count++] = name;
    }
    return count;
}

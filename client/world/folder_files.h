#pragma once
// The files of one folder, listed once: a load that asks after many names, most of them absent,
// asks the folder once rather than looking up each name. Names compare without regard to case, as
// path look-ups do.

#include <string>
#include <string_view>
#include <vector>

class FolderFiles {
public:
    FolderFiles() = default;
    // The files (no folders) that match a pattern such as "<folder>\\*.bmp".
    explicit FolderFiles(std::string_view windowsPattern);
    bool Has(std::string_view name) const;

private:
    std::vector<std::string> folded_;  // sorted
};

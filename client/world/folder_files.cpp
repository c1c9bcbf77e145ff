/*
 * Lists a folder's file names once, folded to lower case and sorted, so that Has can answer by
 * binary search.
 */
#include "world/folder_files.h"

#include <algorithm>

#include "platform/path.h"

namespace {

std::string Folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

}  // namespace

FolderFiles::FolderFiles(std::string_view windowsPattern) {
    for (const platform::path::FindEntry& e : platform::path::List(windowsPattern))
        if (!e.isFolder) folded_.push_back(Folded(e.name));
    std::sort(folded_.begin(), folded_.end());
}

bool FolderFiles::Has(std::string_view name) const {
    // The query needs the same folding as the stored names, or capitals would miss.
    return std::binary_search(folded_.begin(), folded_.end(), Folded(name));
}

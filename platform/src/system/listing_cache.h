#pragma once
// The cache of folder listings behind case-insensitive path lookup. Folders are keyed by device
// and inode, so every spelling of a folder shares one entry, and an entry is re-read when the
// folder's time changes. The file layer reports its own changes so they are seen at once.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::path::detail {

// The names of a real folder ("." and ".." left out), sorted without regard to case. False when
// the folder cannot be read.
bool FolderNames(const std::string& realFolder, std::vector<std::string>& names);

// The name on disk that equals name without regard to case (the first in listing order).
std::optional<std::string> FindNoCase(const std::string& realFolder, std::string_view name);

// Drops the listing of the folder that holds realPath (its parent).
void ParentChanged(const std::string& realPath);
// Drops the listing of realFolder itself.
void FolderChanged(const std::string& realFolder);

void ForgetAll();

}  // namespace platform::path::detail

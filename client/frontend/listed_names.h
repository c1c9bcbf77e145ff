#pragma once
// Folder listings as the pickers use them: the matching file names, each cut at its last '.'.

#include <string>
#include <string_view>
#include <vector>

// The most names a picker lists from one folder.
inline constexpr int kMaxListedNames = 8192;

// Names of the files matching pattern in folder, with their extension.
std::vector<std::string> ListFileNames(std::string_view folder, std::string_view pattern);
// Names of the files matching pattern in folder, without their extension; empty names dropped.
std::vector<std::string> ListNamesWithoutExtension(std::string_view folder, std::string_view pattern);

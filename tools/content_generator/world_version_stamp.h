#pragma once
// A world's "world.ver", written once all of the world's files are in place: it holds the checksum
// of those files, so a sample world ships as its author's official release.
#include <string>

namespace content {

// Writes <game folder>/worlds/<world>/world.ver; false (after printing why) when the world has no
// quest file.
bool StampWorldVersion(const std::string& gameDir, const std::string& world);

}  // namespace content

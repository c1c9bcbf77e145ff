#pragma once
// Atomic writes through a stream: the bytes a writer puts into a temporary file beside the target
// replace the target only when all of them were written (see WriteAllAtomic in files.h).

#include <cstdio>
#include <functional>
#include <string_view>

namespace platform::fs {

// A false writer, or a failed flush or rename, fails the write and keeps the old file.
bool WriteAtomicThrough(std::string_view windowsPath, const std::function<bool(std::FILE*)>& writer);

}  // namespace platform::fs

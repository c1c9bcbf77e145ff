#pragma once
// Other programs and libraries: start with an argument vector (never through a shell), wait with a
// timeout, open web addresses with the desktop's opener, load shared libraries by name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::process {

struct Child {
    int pid = -1;
    bool Valid() const { return pid > 0; }
};

// argv[0] is the program (a path, or a name looked up on PATH). Fails (invalid child) when it
// cannot be started.
Child Start(const std::vector<std::string>& argv, std::string_view workingFolder = {});

enum class WaitResult { kExited, kTimedOut, kFailed };
// Waits at most timeoutMs (-1: no limit); exitCode gets the status (128+signal when killed).
// A child that is started must be waited for once it ends (also after Kill).
WaitResult Wait(Child child, int timeoutMs, int* exitCode = nullptr);
void Kill(Child child);

// Opens an http or https address with the desktop's opener; anything else is refused.
bool OpenUrl(std::string_view url);
// Opens a file with the desktop's opener (help pages, documents the program wrote).
bool OpenFile(std::string_view windowsPath);
// Replaces the desktop's opener (tests); an empty name restores it.
void SetOpener(std::string_view program);

// Shared libraries by name ("libqfnet.so", or a path). Null on failure with the reason in
// LastLibraryError().
void* LoadLibrary(std::string_view name);
void* FindSymbol(void* library, std::string_view name);
void FreeLibrary(void* library);
std::string LastLibraryError();

// Raises the soft open-file limit to the hard one; returns the limit in force afterwards.
long RaiseOpenFileLimit();

int CurrentProcessId();

}  // namespace platform::process

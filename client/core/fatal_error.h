#pragma once
// The frame's fatal-error message: the player is told, the world is left silently and the program
// ends. Stand-in until the main frame is built: it records the posts so callers can be checked.

#include <vector>

inline constexpr int kFatalFileSystemError = 3;

// stand-in: the frame posts its fatal-error message with this kind.
void PostFatalErrorMessage(int kind);
// stand-in: the kinds posted so far, oldest first; cleared by tests.
std::vector<int>& RecordedFatalErrorPosts();

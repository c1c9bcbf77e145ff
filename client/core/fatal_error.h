#pragma once
// The frame's fatal-error message: the player is told, the world is left silently and the program
// ends. The kinds posted are also kept in a list that tests read.

#include <vector>

inline constexpr int kFatalFileSystemError = 3;

// Posts the fatal-error message with this kind to the main frame (when there is one).
void PostFatalErrorMessage(int kind);
// The kinds posted so far, oldest first; cleared by tests.
std::vector<int>& RecordedFatalErrorPosts();

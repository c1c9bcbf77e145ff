/*
 * Appends each posted fatal-error kind to one process-wide list for callers.
 */
#include "core/fatal_error.h"

// stand-in
std::vector<int>& RecordedFatalErrorPosts() {
    static std::vector<int> posts;
    return posts;
}

// stand-in
void PostFatalErrorMessage(int kind) {
    RecordedFatalErrorPosts().push_back(kind);
}

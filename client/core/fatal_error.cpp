#include "core/fatal_error.h"

#include "core/game_messages.h"
#include "core/main_frame.h"

std::vector<int>& RecordedFatalErrorPosts() {
    static std::vector<int> posts;
    return posts;
}

void PostFatalErrorMessage(int kind) {
    RecordedFatalErrorPosts().push_back(kind);
    if (CMainFrame* frame = MainFrame()) frame->PostMessage(kMsgFatalError, std::uintptr_t(kind));
}

/*
 * Turns SIGTERM and SIGINT into a WM_QUIT message on the event loop. The handler only writes a
 * byte to a pipe, and the loop's watch on the other end posts the message in ordinary code.
 */
#include "platform/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/event_loop.h"
#include "platform/message_ids.h"

namespace platform {

namespace {

// Written by the handler, read by the loop: the self-pipe keeps the handler async-signal-safe.
int gPipe[2] = {-1, -1};
EventLoop::WatchId gWatch = 0;

void OnSignal(int) {
    // The interrupted code may be about to read errno, which write can change.
    int saved = errno;
    char byte = 1;
    // A full pipe makes write fail, which is harmless: unread bytes already wake the loop.
    if (gPipe[1] >= 0) (void)!write(gPipe[1], &byte, 1);
    errno = saved;
}

void OnPipeReadable(unsigned) {
    char buffer[64];
    // Draining first merges several signals into one quit message.
    bool any = false;
    while (read(gPipe[0], buffer, sizeof buffer) > 0) any = true;
    if (any) EventLoop::Instance().Post(Message{kNoWindow, WM_QUIT, 0, 0, 0});
}

}  // namespace

bool InstallQuitSignals() {
    if (gPipe[0] >= 0) return true;
    // Non-blocking mode keeps the handler from stalling and ends the drain loop once the pipe is
    // empty.
    if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        gPipe[0] = gPipe[1] = -1;
        return false;
    }
    gWatch = EventLoop::Instance().Watch(gPipe[0], EventLoop::kReadable, OnPipeReadable);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return true;
}

void RemoveQuitSignals() {
    if (gPipe[0] < 0) return;
    // The handlers go first, so none can write to a closed or reused descriptor.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    EventLoop::Instance().Unwatch(gWatch);
    close(gPipe[0]);
    close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

}  // namespace platform

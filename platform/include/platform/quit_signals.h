#pragma once
// Ending a program cleanly on SIGTERM and SIGINT: the signal becomes a WM_QUIT in the GUI thread's
// queue, so the message loop ends as if the main window had been closed.

namespace platform {

// GUI thread, once the event loop is in use. Idempotent. False when the signals cannot be taken.
bool InstallQuitSignals();
// Restores the default actions and stops watching.
void RemoveQuitSignals();

}  // namespace platform

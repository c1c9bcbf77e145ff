#pragma once
// The GUI thread's message retrieval: peek (with or without removing, filtered by window and by a
// range of message numbers), get (waits), translate and dispatch. Backend input, due timers, the
// paint messages of invalid windows and the composition of the desktop are all produced here, so a
// program that never retrieves messages shows and hears nothing.

#include <cstdint>

#include "platform/types.h"

namespace platform {

inline constexpr std::uint32_t PM_NOREMOVE = 0x0000;
inline constexpr std::uint32_t PM_REMOVE = 0x0001;

// A message for window (kNoWindow: any) with min <= id <= max (both 0: any). Order: posted and
// input messages, then WM_PAINT for an invalid window, then a due WM_TIMER. Never waits.
bool PeekMessage(Message& out, WindowHandle window = kNoWindow, std::uint32_t min = 0, std::uint32_t max = 0,
                 std::uint32_t flags = PM_REMOVE);
// Sleeps until a message may be waiting (posted, input, a socket event), a timer falls due or
// timeoutMs passes (-1: no limit of its own); does not sleep while a window waits to be painted.
// Retrieves nothing; call it after a peek found none.
void WaitMessage(int timeoutMs = -1);
// Waits for a message; false when it is WM_QUIT (out then holds it, the exit code in wParam).
bool GetMessage(Message& out, WindowHandle window = kNoWindow, std::uint32_t min = 0, std::uint32_t max = 0);
// Posts WM_CHAR (or WM_SYSCHAR) for key-downs of keys that type a control character (Enter,
// Backspace, Tab, Escape, Ctrl+letter). Printable characters arrive as WM_CHAR from text input.
bool TranslateMessage(const Message& message);
// Sends the message to its window's WindowProc; messages of windows that are gone are dropped.
std::intptr_t DispatchMessage(const Message& message);
// Posts WM_QUIT with the exit code to the queue.
void PostQuitMessage(int exitCode);
// Any thread: a message with no window (read it with PeekMessage or GetMessage).
void PostThreadMessage(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

// One message of a modal loop: through the application's PumpMessage when there is an
// application, else get, pre-translate along the window chain, translate and dispatch. False on
// WM_QUIT (out holds it).
bool PumpOneMessage(Message& out);
// The target window's PreTranslateMessage, then its parents' up to its top-level window.
bool WalkPreTranslate(Message& message);

}  // namespace platform

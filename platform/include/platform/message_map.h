#pragma once
// Message maps: each window class keeps one static table from message (and, for WM_COMMAND and
// WM_NOTIFY, control id and notification code) to a member handler, chained to its base class's
// table. A class declares its map by overriding GetMessageMap:
//
//     const platform::MessageMap& CMainFrame::GetMessageMap() const {
//         using namespace platform;
//         static const MessageMap map{&FrameWindow::GetMessageMap(), {
//             OnMessage(WM_CREATE, &CMainFrame::OnCreate),      // int OnCreate(CreateStruct*)
//             OnMessage(WM_TIMER, &CMainFrame::OnTimer),        // void OnTimer(std::uintptr_t id)
//             OnMessage(WM_LBUTTONDOWN, &CMainFrame::OnDown),   // void OnDown(std::uint32_t keys, Point)
//             OnMessage(0x46E, &CMainFrame::OnLeave),           // intptr_t OnLeave(uintptr_t, intptr_t)
//             OnCommand(105, &CMainFrame::OnFileExit),          // void OnFileExit()
//             OnNotify(NM_CLICK, 1324, &CMainFrame::OnRoster),  // void OnRoster(NotifyHeader*, intptr_t*)
//         }};
//         return map;
//     }
//
// Handler shapes accepted by OnMessage: (), (wParam), (wParam, lParam), (keys, Point) for mouse
// messages whose lParam is a packed point, and (SomeStruct*) for messages whose lParam points to a
// record. Any return type converts to the message result (void gives 0, bool 1/0). A handler that
// also wants the default processing calls Window::Default().

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "platform/message_ids.h"
#include "platform/types.h"

namespace platform {

class Window;

// WM_NOTIFY's lParam points to a record that starts with this header.
struct NotifyHeader {
    WindowHandle from = kNoWindow;
    std::uintptr_t idFrom = 0;
    std::uint32_t code = 0;
};

using MessageCall = std::function<std::intptr_t(Window& self, std::uintptr_t wParam, std::intptr_t lParam)>;

struct MessageEntry {
    enum class Kind { kMessage, kCommand, kNotify };
    Kind kind = Kind::kMessage;
    std::uint32_t message = 0;  // kMessage
    int firstId = 0;            // kCommand, kNotify: control or command id range
    int lastId = 0;
    std::uint32_t code = 0;       // kCommand: notification code; kNotify: the header's code
    bool anyCommandCode = false;  // kCommand from a menu or accelerator (codes 0 and 1)
    MessageCall call;
};

class MessageMap {
public:
    MessageMap(const MessageMap* base, std::initializer_list<MessageEntry> entries)
        : base_(base), entries_(entries) {}

    // Look up this table first, then the base tables.
    const MessageEntry* FindMessage(std::uint32_t message) const;
    const MessageEntry* FindCommand(int id, std::uint32_t code) const;
    const MessageEntry* FindNotify(int id, std::uint32_t code) const;

private:
    const MessageMap* base_;
    std::vector<MessageEntry> entries_;
};

namespace message_map_detail {

template <class R>
std::intptr_t ToResult(R&& r) {
    if constexpr (std::is_same_v<std::decay_t<R>, bool>)
        return r ? 1 : 0;
    else if constexpr (std::is_pointer_v<std::decay_t<R>>)
        return reinterpret_cast<std::intptr_t>(r);
    else
        return static_cast<std::intptr_t>(r);
}

template <class T, class Fn>
std::intptr_t Invoke(Window& self, Fn&& fn) {
    using R = decltype(fn(static_cast<T&>(self)));
    if constexpr (std::is_void_v<R>) {
        fn(static_cast<T&>(self));
        return 0;
    } else {
        return ToResult(fn(static_cast<T&>(self)));
    }
}

inline Point PointOf(std::intptr_t lParam) {
    return Point{LowSigned(lParam), HighSigned(lParam)};
}

}  // namespace message_map_detail

// A raw entry: any callable taking (T&, wParam, lParam).
template <class T, class Fn>
MessageEntry OnMessageCall(std::uint32_t message, Fn fn) {
    MessageEntry e;
    e.message = message;
    e.call = [fn](Window& self, std::uintptr_t w, std::intptr_t l) {
        return message_map_detail::Invoke<T>(self, [&](T& t) { return fn(t, w, l); });
    };
    return e;
}

template <class T, class R>
MessageEntry OnMessage(std::uint32_t message, R (T::*fn)()) {
    return OnMessageCall<T>(message, [fn](T& t, std::uintptr_t, std::intptr_t) { return (t.*fn)(); });
}
template <class T, class R>
MessageEntry OnMessage(std::uint32_t message, R (T::*fn)(std::uintptr_t)) {
    return OnMessageCall<T>(message, [fn](T& t, std::uintptr_t w, std::intptr_t) { return (t.*fn)(w); });
}
template <class T, class R>
MessageEntry OnMessage(std::uint32_t message, R (T::*fn)(std::uintptr_t, std::intptr_t)) {
    return OnMessageCall<T>(message, [fn](T& t, std::uintptr_t w, std::intptr_t l) { return (t.*fn)(w, l); });
}
template <class T, class R>
MessageEntry OnMessage(std::uint32_t message, R (T::*fn)(std::uint32_t, Point)) {
    return OnMessageCall<T>(message, [fn](T& t, std::uintptr_t w, std::intptr_t l) {
        return (t.*fn)(std::uint32_t(w), message_map_detail::PointOf(l));
    });
}
template <class T, class R, class A>
MessageEntry OnMessage(std::uint32_t message, R (T::*fn)(A*)) {
    return OnMessageCall<T>(
        message, [fn](T& t, std::uintptr_t, std::intptr_t l) { return (t.*fn)(reinterpret_cast<A*>(l)); });
}

// A command from a menu item, an accelerator or a button click (notification codes 0 and 1).
template <class T, class R>
MessageEntry OnCommand(int id, R (T::*fn)()) {
    MessageEntry e;
    e.kind = MessageEntry::Kind::kCommand;
    e.firstId = e.lastId = id;
    e.anyCommandCode = true;
    e.call = [fn](Window& self, std::uintptr_t, std::intptr_t) {
        return message_map_detail::Invoke<T>(self, [&](T& t) { return (t.*fn)(); });
    };
    return e;
}
// Commands first..last; the handler gets the id.
template <class T, class R>
MessageEntry OnCommandRange(int first, int last, R (T::*fn)(int)) {
    MessageEntry e;
    e.kind = MessageEntry::Kind::kCommand;
    e.firstId = first;
    e.lastId = last;
    e.anyCommandCode = true;
    e.call = [fn](Window& self, std::uintptr_t w, std::intptr_t) {
        return message_map_detail::Invoke<T>(self, [&](T& t) { return (t.*fn)(int(LowWord(w))); });
    };
    return e;
}
// A control's notification code sent through WM_COMMAND (edit change, list selection, ...).
template <class T, class R>
MessageEntry OnControl(std::uint32_t code, int id, R (T::*fn)()) {
    MessageEntry e = OnCommand(id, fn);
    e.anyCommandCode = false;
    e.code = code;
    return e;
}
// WM_NOTIFY from control id with the given code; the handler may set *result.
template <class T, class R>
MessageEntry OnNotify(std::uint32_t code, int id, R (T::*fn)(NotifyHeader*, std::intptr_t*)) {
    MessageEntry e;
    e.kind = MessageEntry::Kind::kNotify;
    e.firstId = e.lastId = id;
    e.code = code;
    e.call = [fn](Window& self, std::uintptr_t, std::intptr_t l) {
        std::intptr_t result = 0;
        (static_cast<T&>(self).*fn)(reinterpret_cast<NotifyHeader*>(l), &result);
        return result;
    };
    return e;
}

}  // namespace platform

#pragma once
// What the server's main window does with its sockets' messages, for test windows that stand in
// for it: true when the message was the server's and it took it.

#include <cstdint>

#include "kep_limits.h"
#include "kep_server.h"

namespace kep_test_support {

inline bool DeliverToServer(kep::KepServer& server, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    switch (message) {
        case kep::kMsgClientAccept:
            server.OnClientAccept();
            return true;
        case kep::kMsgClientClosed:
            server.OnClientClosed(int(wParam), std::uint32_t(lParam));
            return true;
        case kep::kMsgClientLine:
            server.OnClientLine(wParam, lParam);
            return true;
        case kep::kMsgFlushOutput:
            server.OnFlushOutput();
            return true;
        default:
            return false;
    }
}

}  // namespace kep_test_support

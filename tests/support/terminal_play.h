#pragma once
// The player pressing Play Game in the network library's terminal window, which a direct link
// (IPX, a cable, a modem, "/connect" and "/listen") shows before play.

#include "modal_script.h"

namespace test_support {

inline constexpr char kTerminalCaption[] = "Terminal Emulator";

inline void PlayGameInTheTerminal(ModalScript& script) {
    script.WhenActive(kTerminalCaption, ModalScript::ClickItem(platform::IDOK));
}

}  // namespace test_support

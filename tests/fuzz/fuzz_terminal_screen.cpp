// The terminal's screen fed what a link delivers: the cursor and every cell stay on the grid.
#include <cstdint>

#include "dialogs/terminal_emulator.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qfnet::TerminalEmulator screen;
    std::size_t answered = 0;
    // Set before Feed, so replies the screen makes while reading have somewhere to go; only their
    // length is added up.
    screen.answer = [&](const std::string& text) { answered += text.size(); };
    // The first byte's low bit picks local echo, and that byte is still fed as text.
    if (size > 0) screen.localEcho = (data[0] & 1) != 0;
    screen.Feed(fuzz_support::AsText(data, size));
    using T = qfnet::TerminalEmulator;
    if (screen.Row() < 0 || screen.Row() >= T::kRows || screen.Column() < 0 || screen.Column() >= T::kColumns)
        __builtin_trap();
    // Equal top and bottom pass, so a scroll region of one row is allowed.
    if (screen.ScrollTop() < 0 || screen.ScrollBottom() >= T::kRows ||
        screen.ScrollTop() > screen.ScrollBottom())
        __builtin_trap();
    for (int r = 0; r < T::kRows; ++r)
        for (int c = 0; c < T::kColumns; ++c)
            if (screen.At(r, c).foreground > 15 || screen.At(r, c).background > 15) __builtin_trap();
    return 0;
}

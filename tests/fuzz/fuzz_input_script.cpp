// The headless display's input scripts: any text is read whole or refused with a line number.
#include <cstdint>
#include <string>
#include <vector>

#include "../../platform/backends/null/null_input_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<platform::null_input::ScriptEvent> events;
    if (auto error = platform::null_input::ParseScript(fuzz_support::AsText(data, size), events)) {
        if (error->line < 1) __builtin_trap();
        return 0;
    }
    // A script read whole is in time order between one wait and the next (a label's click waits
    // too); the times after a wait count from the moment it is met.
    using Kind = platform::null_input::ScriptEvent::Kind;
    auto isWait = [](const platform::null_input::ScriptEvent& e) {
        return e.kind == Kind::kWaitWindow || e.kind == Kind::kWaitFile || e.kind == Kind::kClickWindow;
    };
    for (std::size_t i = 1; i < events.size(); ++i)
        if (!isWait(events[i - 1]) && !isWait(events[i]) && events[i].atMs < events[i - 1].atMs)
            __builtin_trap();
    return 0;
}

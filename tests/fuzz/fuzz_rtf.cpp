// The rich edit control's RTF stream-in (and plain text stream-in), on the null backend.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/null_backend.h"
#include "platform/window.h"

namespace {

struct Control {
    platform::Window host;
    platform::RichEdit edit;
    Control() {
        platform::null_backend::UseVirtualClock();
        platform::StartWindowSystem();
        host.CreateEx(0, "host", platform::WS_POPUP | platform::WS_VISIBLE, platform::Rect{0, 0, 400, 300},
                      nullptr);
        edit.Create({}, platform::WS_VISIBLE | platform::ES_MULTILINE, platform::Rect{0, 0, 300, 200}, &host,
                    100);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Control* control = new Control;  // lives as long as the process
    fuzz_support::Choices choices(data, size);
    const std::uint32_t format = (choices.Byte() & 1) ? platform::SF_TEXT : platform::SF_RTF;
    control->edit.SetWindowText("");
    control->edit.StreamIn(format, choices.Rest());
    control->edit.StreamOut(platform::SF_RTF);
    // Notifications the edit posted would pile up over a long run.
    platform::Message m;
    while (platform::EventLoop::Instance().Peek(m, true)) {
    }
    return 0;
}

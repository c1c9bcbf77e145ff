/*
 * Records a link error, traces it and then shows it in a message box, so the text and caption can
 * already be read while the box is up.
 */
#include "transports/link_box.h"

#include "library_state.h"
#include "platform/common_dialogs.h"
#include "platform/window.h"
#include "trace.h"

namespace qfnet {

namespace {
struct LastBox {
    std::string text;
    std::string caption;
};
LastBox& Last() {
    static LastBox box;
    return box;
}
}  // namespace

void ShowLinkBox(const std::string& text, const std::string& caption) {
    Last() = {text, caption};
    Trace("%s: %s", caption.c_str(), text.c_str());
    platform::MessageBox(platform::Window::FromHandle(Lib().window), text, caption,
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The reference points into the shared record, which the next ShowLinkBox overwrites; copy the
// text to keep it.
const std::string& LastLinkBoxText() {
    return Last().text;
}
const std::string& LastLinkBoxCaption() {
    return Last().caption;
}

}  // namespace qfnet

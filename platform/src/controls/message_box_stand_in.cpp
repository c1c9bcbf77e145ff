// stand-in message box: records the box and answers with its first button.
#include "platform/message_box.h"
#include "platform/message_ids.h"

namespace platform {

namespace {
constexpr int kIdYes = 6;
}

std::vector<ShownMessageBox>& ShownMessageBoxes() {
    static std::vector<ShownMessageBox> shown;
    return shown;
}

int MessageBox(Window*, std::string_view text, std::string_view caption, unsigned type) {
    ShownMessageBoxes().push_back({std::string(text), std::string(caption), type});
    return (type & 0xF) == MB_YESNO ? kIdYes : IDOK;
}

}  // namespace platform

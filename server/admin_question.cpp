// The Yes/No questions of the administrator's dialogs.
#include "admin_dialogs.h"
#include "platform/common_dialogs.h"

namespace kep {

namespace {
// A static inside the function is built on first use, so the hook can be set even while other
// globals are being constructed.
AdminQuestion& Hook() {
    static AdminQuestion hook;
    return hook;
}
}  // namespace

void SetAdminQuestionHook(AdminQuestion hook) {
    Hook() = std::move(hook);
}

bool AskAdministrator(platform::Window* owner, std::string_view text, std::string_view caption) {
    if (Hook()) return Hook()(text, caption);
    // Any answer other than Yes counts as No.
    return platform::MessageBox(owner, text, caption, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
           platform::IDYES;
}

}  // namespace kep

// stand-in definitions of the browser frame's services.
#include "community/browser_services.h"

#include "community/browser_history.h"
#include "world/options.h"

namespace {
constexpr const char* kHomePageDefault = "https://quillfen.example/";
std::string& LastSlot() {
    static std::string last;
    return last;
}
}  // namespace

void BrowserNavigate(std::string_view address) {
    if (BeforeNavigate(address) == NavigateVerdict::kAllow) LastSlot() = std::string(address);
}
void BrowserReload() {}
void BrowserNavigateAndWait(std::string_view address) {
    if (BeforeNavigate(address) == NavigateVerdict::kAllow) LastSlot() = std::string(address);
}
const std::string& BrowserLastAddress() {
    return LastSlot();
}
std::string BrowserHomePage() {
    return ClientSettings().GetString("Preferences", "homePage", kHomePageDefault);
}

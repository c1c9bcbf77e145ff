#include "platform/system_menu.h"

#include <map>

namespace platform {
namespace {

std::map<WindowHandle, Menu>& SystemMenus() {
    static std::map<WindowHandle, Menu> menus;
    return menus;
}

// Menus of windows that are gone are dropped as others are looked up.
void ForgetDestroyedWindows() {
    std::map<WindowHandle, Menu>& menus = SystemMenus();
    for (auto it = menus.begin(); it != menus.end();)
        it = Window::FromHandle(it->first) ? std::next(it) : menus.erase(it);
}

}  // namespace

Menu& GetSystemMenu(Window& window) {
    ForgetDestroyedWindows();
    return SystemMenus()[window.Handle()];
}

Menu* FindSystemMenu(WindowHandle window) {
    ForgetDestroyedWindows();
    auto it = SystemMenus().find(window);
    return it != SystemMenus().end() && it->second.GetMenuItemCount() > 0 ? &it->second : nullptr;
}

}  // namespace platform

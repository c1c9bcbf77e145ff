#pragma once
// Menus: items with ids, texts, check and grey states, separators, submenus and owner-drawn
// entries; popup menus tracked at a point (mouse and keyboard) and the menu bar we draw on frames.
// Before a menu opens its owner gets WM_INITMENUPOPUP to update states; a choice is a WM_COMMAND.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls_common.h"
#include "platform/window.h"

namespace platform {

inline constexpr std::uint32_t MF_STRING = 0x0000;
inline constexpr std::uint32_t MF_ENABLED = 0x0000;
inline constexpr std::uint32_t MF_UNCHECKED = 0x0000;
inline constexpr std::uint32_t MF_BYCOMMAND = 0x0000;
inline constexpr std::uint32_t MF_GRAYED = 0x0001;
inline constexpr std::uint32_t MF_DISABLED = 0x0002;
inline constexpr std::uint32_t MF_CHECKED = 0x0008;
inline constexpr std::uint32_t MF_POPUP = 0x0010;
inline constexpr std::uint32_t MF_END = 0x0080;  // templates: the last item of a popup
inline constexpr std::uint32_t MF_OWNERDRAW = 0x0100;
inline constexpr std::uint32_t MF_BYPOSITION = 0x0400;
inline constexpr std::uint32_t MF_SEPARATOR = 0x0800;
inline constexpr std::uint32_t MF_DEFAULT = 0x1000;
inline constexpr std::uint32_t MF_HILITE = 0x0080;
inline constexpr std::uint32_t kMenuError = 0xFFFFFFFF;

inline constexpr std::uint32_t TPM_LEFTALIGN = 0x0000;
inline constexpr std::uint32_t TPM_CENTERALIGN = 0x0004;
inline constexpr std::uint32_t TPM_RIGHTALIGN = 0x0008;
inline constexpr std::uint32_t TPM_TOPALIGN = 0x0000;
inline constexpr std::uint32_t TPM_VCENTERALIGN = 0x0010;
inline constexpr std::uint32_t TPM_BOTTOMALIGN = 0x0020;
inline constexpr std::uint32_t TPM_LEFTBUTTON = 0x0000;
inline constexpr std::uint32_t TPM_RIGHTBUTTON = 0x0002;
inline constexpr std::uint32_t TPM_NONOTIFY = 0x0080;
inline constexpr std::uint32_t TPM_RETURNCMD = 0x0100;

inline constexpr int kMenuBarHeight = 19;
inline constexpr int kMenuItemHeight = 17;
inline constexpr int kMenuSeparatorHeight = 8;
inline constexpr int kMenuCheckWidth = 16;

// One line of a menu template. Items follow in order; MF_POPUP opens a submenu whose items
// follow until one marked MF_END (which also ends its own level when it is a popup).
struct MenuTemplateItem {
    const char* text = "";
    int id = 0;
    std::uint32_t flags = MF_STRING;
    const char* statusText = nullptr;  // shown by the frame while the item is highlighted
};

struct MenuTemplate {
    int id = 0;
    std::span<const MenuTemplateItem> items;
};

class Menu {
public:
    struct Item {
        std::string text;  // '&' marks the access key; '\t' starts the accelerator text
        int id = 0;
        std::uint32_t flags = MF_STRING;
        std::uintptr_t itemData = 0;  // owner-drawn items: handed to the owner
        std::string statusText;
        std::unique_ptr<Menu> submenu;
    };

    Menu() = default;
    Menu(const Menu& other);
    Menu& operator=(const Menu& other);
    Menu(Menu&&) = default;
    Menu& operator=(Menu&&) = default;

    // From a template; false (and an empty menu) when the template is malformed.
    bool LoadFromTemplate(const MenuTemplate& menuTemplate);
    // By id from a resource module (null: the current one).
    bool LoadMenu(int id, const struct ResourceModule* module = nullptr);

    // Text for MF_STRING, itemData for MF_OWNERDRAW.
    bool AppendMenu(std::uint32_t flags, int id = 0, std::string_view text = {}, std::uintptr_t itemData = 0);
    bool AppendPopup(std::string_view text, Menu submenu, std::uint32_t flags = 0);
    bool InsertMenu(int position, std::uint32_t flags, int id = 0, std::string_view text = {},
                    std::uintptr_t itemData = 0);
    bool DeleteMenu(int idOrPosition, std::uint32_t flags);
    bool ModifyMenu(int idOrPosition, std::uint32_t flags, int newId, std::string_view text);
    // Return the previous state (MF_GRAYED | MF_DISABLED, MF_CHECKED) or kMenuError.
    std::uint32_t EnableMenuItem(int idOrPosition, std::uint32_t flags);
    std::uint32_t CheckMenuItem(int idOrPosition, std::uint32_t flags);
    std::uint32_t GetMenuState(int idOrPosition, std::uint32_t flags) const;
    bool SetStatusText(int id, std::string_view text);
    int GetMenuItemCount() const { return int(items_.size()); }
    int GetMenuItemID(int position) const;  // -1 for a submenu, 0 for a separator
    std::string GetMenuString(int idOrPosition, std::uint32_t flags) const;
    Menu* GetSubMenu(int position);
    const Menu* GetSubMenu(int position) const;
    const Item* ItemAt(int position) const;
    Item* ItemAt(int position);
    // Searches submenus too.
    Item* FindItem(int id);
    const Item* FindItem(int id) const;

private:
    Item* Locate(int idOrPosition, std::uint32_t flags);
    const Item* Locate(int idOrPosition, std::uint32_t flags) const;
    std::vector<Item> items_;
};

// Shows a popup at a desktop point and runs its modal loop. The owner gets WM_INITMENUPOPUP
// (wParam: the Menu*, lParam: the position, 0 for the top) before each popup opens,
// WM_MEASUREITEM / WM_DRAWITEM for owner-drawn items and WM_MENUSELECT while moving. With
// TPM_RETURNCMD the chosen id is returned and nothing sent; otherwise WM_COMMAND is posted to the
// owner and the return is non-zero when something was chosen. 0: nothing chosen.
int TrackPopupMenu(Menu& menu, std::uint32_t flags, Point desktop, Window* owner);
// Whether a popup menu is being tracked now (only one at a time).
bool IsMenuTracking();
// Ends a tracking popup as if Escape were pressed (programs close menus when they lose focus).
void EndMenu();

// A frame's menu bar: a child strip across the top of its parent's client area. The frame lays
// out its other children below Height(), calls Reposition from its WM_SIZE and passes its keys
// through PreTranslateFrameKey from its PreTranslateMessage: Alt (released) or F10 opens the first
// title, Alt+letter the title with that access key. Chosen commands are posted to the frame.
class MenuBar : public Control {
public:
    bool Create(Window* frame, Menu menu);
    Menu& GetMenu() { return menu_; }
    void SetMenu(Menu menu);
    void Reposition();
    int Height() const { return kMenuBarHeight; }
    // Opens title position. Opened by a key, its first item is highlighted for the arrows to start
    // from; opened by the mouse, none is until the pointer or a key picks one.
    void OpenTitle(int position, bool fromKeyboard = false);
    bool PreTranslateFrameKey(const Message& message);

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    bool TakesFocus() const override { return false; }

private:
    Rect TitleRect(int position) const;
    void Paint() override;
    Menu menu_;
    int hot_ = -1;
    int open_ = -1;
};

// The access key of a menu or control text: the letter after a single '&', upper-cased; 0 when none.
char AccessKeyOf(std::string_view text);

}  // namespace platform

// The menu model: items, states, templates and access keys.
#include "platform/menu.h"

#include <algorithm>
#include <cctype>

#include "platform/resources.h"

namespace platform {

// Starts with no items and leaves the deep copy to the assignment operator.
Menu::Menu(const Menu& other) {
    *this = other;
}

// Copies the whole tree: each submenu is owned through a unique_ptr, so it is cloned by the copy
// constructor, which comes back here for the next level. The self test must come before the clear,
// which would otherwise erase the source.
Menu& Menu::operator=(const Menu& other) {
    if (this == &other) return *this;
    items_.clear();
    for (const Item& i : other.items_) {
        Item copy;
        copy.text = i.text;
        copy.id = i.id;
        copy.flags = i.flags;
        copy.itemData = i.itemData;
        copy.statusText = i.statusText;
        if (i.submenu) copy.submenu = std::make_unique<Menu>(*i.submenu);
        items_.push_back(std::move(copy));
    }
    return *this;
}

namespace {
// Reads items from position at until the level's MF_END; false on a template that runs out.
bool ReadLevel(std::span<const MenuTemplateItem> items, std::size_t& at, Menu& into, bool topLevel) {
    while (at < items.size()) {
        // The position is shared by all levels through the reference. When a nested call returns,
        // it already stands behind the submenu's last item, and this level carries on from there.
        const MenuTemplateItem& t = items[at++];
        // Remembered before the flag is stripped, because a popup can itself be the last item of
        // its level; its children must be read before this level ends.
        const bool last = (t.flags & MF_END) != 0;
        const std::uint32_t flags = t.flags & ~MF_END;
        if (flags & MF_POPUP) {
            Menu sub;
            if (!ReadLevel(items, at, sub, false)) return false;
            into.AppendPopup(t.text, std::move(sub), flags & ~MF_POPUP);
        } else {
            into.AppendMenu(flags, t.id, t.text ? t.text : "");
            if (t.statusText) into.SetStatusText(t.id, t.statusText);
        }
        if (last) return true;
    }
    // Only the top level may stop without MF_END. A submenu that runs out of items makes the whole
    // load fail, while an empty template loads as an empty menu.
    return topLevel;
}
}  // namespace

// Replaces the present items. On failure the menu is left empty, not half filled and not with its
// old content.
bool Menu::LoadFromTemplate(const MenuTemplate& menuTemplate) {
    items_.clear();
    std::size_t at = 0;
    if (!ReadLevel(menuTemplate.items, at, *this, true)) {
        items_.clear();
        return false;
    }
    return true;
}

bool Menu::LoadMenu(int id, const ResourceModule* module) {
    const MenuTemplate* t = FindMenuTemplate(id, module);
    return t && LoadFromTemplate(*t);
}

// Position -1 makes InsertMenu add at the end.
bool Menu::AppendMenu(std::uint32_t flags, int id, std::string_view text, std::uintptr_t itemData) {
    return InsertMenu(-1, flags | MF_BYPOSITION, id, text, itemData);
}

// Takes over the submenu by moving it to the heap. The id is -1 because a popup is no command;
// searches by id pass over the popup item and look at its children.
bool Menu::AppendPopup(std::string_view text, Menu submenu, std::uint32_t flags) {
    Item item;
    item.text = std::string(text);
    item.flags = (flags & ~MF_BYPOSITION) | MF_POPUP;
    item.id = -1;
    item.submenu = std::make_unique<Menu>(std::move(submenu));
    items_.push_back(std::move(item));
    return true;
}

// A negative position appends. With MF_BYPOSITION the position is an index, cut to the item count;
// otherwise it is the id of the item to insert before, sought at this level only. An unknown id
// also ends in an append, since the search then yields the end.
bool Menu::InsertMenu(int position, std::uint32_t flags, int id, std::string_view text,
                      std::uintptr_t itemData) {
    Item item;
    // No submenu comes in here, so MF_POPUP is removed to keep that flag in step with the submenu
    // pointer.
    item.flags = flags & ~(MF_BYPOSITION | MF_POPUP);
    item.id = (flags & MF_SEPARATOR) ? 0 : id;
    item.text = std::string(text);
    item.itemData = itemData;
    std::size_t at = items_.size();
    if (position >= 0) {
        if (flags & MF_BYPOSITION) {
            at = std::min<std::size_t>(std::size_t(position), items_.size());
        } else {
            auto it =
                std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.id == position; });
            at = std::size_t(it - items_.begin());
        }
    }
    items_.insert(items_.begin() + long(at), std::move(item));
    return true;
}

// A position refers to this level alone, whereas an id is looked for in the submenus too.
Menu::Item* Menu::Locate(int idOrPosition, std::uint32_t flags) {
    if (flags & MF_BYPOSITION) return ItemAt(idOrPosition);
    return FindItem(idOrPosition);
}

const Menu::Item* Menu::Locate(int idOrPosition, std::uint32_t flags) const {
    return const_cast<Menu*>(this)->Locate(idOrPosition, flags);
}

// By id, the search goes depth first and removes the first match. Popup items don't match an id
// and can be deleted only by position, which takes their submenu along.
bool Menu::DeleteMenu(int idOrPosition, std::uint32_t flags) {
    if (flags & MF_BYPOSITION) {
        if (idOrPosition < 0 || idOrPosition >= GetMenuItemCount()) return false;
        items_.erase(items_.begin() + idOrPosition);
        return true;
    }
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->id == idOrPosition && !it->submenu) {
            // Erasing invalidates the iterator, so the method has to return without another step
            // of the loop.
            items_.erase(it);
            return true;
        }
        if (it->submenu && it->submenu->DeleteMenu(idOrPosition, flags)) return true;
    }
    return false;
}

bool Menu::ModifyMenu(int idOrPosition, std::uint32_t flags, int newId, std::string_view text) {
    Item* item = Locate(idOrPosition, flags);
    if (!item) return false;
    // The popup bit follows the submenu, which stays in place. The other old flags are replaced,
    // so a check mark or grey state is lost unless the caller passes it again.
    item->flags = (item->flags & MF_POPUP) | (flags & ~(MF_BYPOSITION | MF_POPUP));
    if (!item->submenu) item->id = newId;
    item->text = std::string(text);
    return true;
}

// Passing neither MF_GRAYED nor MF_DISABLED enables the item. The result is the earlier pair of
// bits, or kMenuError when there is no such item.
std::uint32_t Menu::EnableMenuItem(int idOrPosition, std::uint32_t flags) {
    Item* item = Locate(idOrPosition, flags);
    if (!item) return kMenuError;
    const std::uint32_t old = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

// Without MF_CHECKED in the flags the mark is removed; the return value follows the same pattern
// as in EnableMenuItem.
std::uint32_t Menu::CheckMenuItem(int idOrPosition, std::uint32_t flags) {
    Item* item = Locate(idOrPosition, flags);
    if (!item) return kMenuError;
    const std::uint32_t old = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

std::uint32_t Menu::GetMenuState(int idOrPosition, std::uint32_t flags) const {
    const Item* item = Locate(idOrPosition, flags);
    if (!item) return kMenuError;
    std::uint32_t state =
        item->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_OWNERDRAW);
    // The number of children goes above the low eight bits: a popup with 3 items adds 0x300.
    if (item->submenu) state |= std::uint32_t(item->submenu->GetMenuItemCount()) << 8;
    return state;
}

bool Menu::SetStatusText(int id, std::string_view text) {
    Item* item = FindItem(id);
    if (!item) return false;
    item->statusText = std::string(text);
    return true;
}

// Gives -1 for a popup as well as for a position out of range; a separator made by InsertMenu
// gives 0.
int Menu::GetMenuItemID(int position) const {
    const Item* item = ItemAt(position);
    if (!item) return -1;
    return item->submenu ? -1 : item->id;
}

std::string Menu::GetMenuString(int idOrPosition, std::uint32_t flags) const {
    const Item* item = Locate(idOrPosition, flags);
    return item ? item->text : std::string();
}

// The menu keeps ownership. The pointer is null for a plain item or a bad position, and goes stale
// once the item is deleted.
Menu* Menu::GetSubMenu(int position) {
    Item* item = ItemAt(position);
    return item ? item->submenu.get() : nullptr;
}

const Menu* Menu::GetSubMenu(int position) const {
    const Item* item = ItemAt(position);
    return item ? item->submenu.get() : nullptr;
}

const Menu::Item* Menu::ItemAt(int position) const {
    return position >= 0 && position < GetMenuItemCount() ? &items_[std::size_t(position)] : nullptr;
}

Menu::Item* Menu::ItemAt(int position) {
    return position >= 0 && position < GetMenuItemCount() ? &items_[std::size_t(position)] : nullptr;
}

// Returns the first match in depth-first order. Separators are left out because they carry id 0
// and would answer a search for it.
Menu::Item* Menu::FindItem(int id) {
    for (Item& i : items_) {
        if (!i.submenu && i.id == id && !(i.flags & MF_SEPARATOR)) return &i;
        if (i.submenu)
            if (Item* found = i.submenu->FindItem(id)) return found;
    }
    return nullptr;
}

const Menu::Item* Menu::FindItem(int id) const {
    // The cast only lets both versions share one search, which changes nothing.
    return const_cast<Menu*>(this)->FindItem(id);
}

// Returns the character after the first single ampersand in upper case, or 0 if there is none. A
// double ampersand is skipped as a pair: "Save && &Quit" gives 'Q'. An ampersand at the very end
// marks nothing.
char AccessKeyOf(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // The cast is needed because toupper is undefined for negative char values.
        return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

}  // namespace platform

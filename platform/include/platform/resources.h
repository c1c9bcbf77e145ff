#pragma once
// Each module's resources (the client's, the library's, the server's), declared in C++ tables and
// looked up by module and id: dialog templates, strings, menus, bitmaps, icons and cursors.
// A module's dialogs run with that module's resources in force (ScopedResourceModule).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/input.h"
#include "platform/surface.h"

namespace platform {

struct MenuTemplate;

struct StringResource {
    int id = 0;
    const char* text = "";
};

// A picture: a file under the program folder (Windows path, a PNG), or made by code.
struct BitmapResource {
    int id = 0;
    const char* file = nullptr;
    bool (*make)(Surface& out) = nullptr;
};

struct CursorResource {
    int id = 0;
    int bitmapId = 0;  // a bitmap of this module; the top-left pixel's colour is clear
    Point hotSpot;
};

struct ResourceModule {
    const char* name = "";
    std::span<const DialogTemplate> dialogs;
    std::span<const StringResource> strings;
    std::span<const MenuTemplate> menus;
    std::span<const BitmapResource> bitmaps;
    std::span<const BitmapResource> icons;
    std::span<const CursorResource> cursors;
};

// The module's tables must outlive the program (static tables). A second module of the same
// name replaces the first.
void RegisterResourceModule(const ResourceModule& module);
const ResourceModule* FindResourceModule(std::string_view name);
std::vector<const ResourceModule*> ResourceModules();

// The module lookups without a module name use: the platform's own until a program sets one.
const ResourceModule* CurrentResourceModule();
void SetCurrentResourceModule(const ResourceModule* module);
class ScopedResourceModule {
public:
    explicit ScopedResourceModule(const ResourceModule* module);
    ~ScopedResourceModule();
    ScopedResourceModule(const ScopedResourceModule&) = delete;
    ScopedResourceModule& operator=(const ScopedResourceModule&) = delete;

private:
    const ResourceModule* previous_;
};

// The platform's own resources (the message box, the common dialogs).
const ResourceModule& PlatformResources();

// Lookups in a module (null: the current one), then nothing: a missing id is an error the caller
// sees (null, empty, false).
const DialogTemplate* FindDialogTemplate(int id, const ResourceModule* module = nullptr);
std::optional<std::string> LoadStringResource(int id, const ResourceModule* module = nullptr);
const MenuTemplate* FindMenuTemplate(int id, const ResourceModule* module = nullptr);
bool LoadBitmapResource(int id, Surface& out, const ResourceModule* module = nullptr);
bool LoadIconResource(int id, Surface& out, const ResourceModule* module = nullptr);
// Cursors are made once per module and id and kept; 0 when missing.
Cursor LoadCursorResource(int id, const ResourceModule* module = nullptr);

}  // namespace platform

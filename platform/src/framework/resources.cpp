// The registry of resource modules and the lookups by module and id.
#include "platform/resources.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/files.h"
#include "platform/menu.h"
#include "platform/path.h"
#include "platform/png_file.h"

namespace platform {

namespace {

// Keeps the resource modules that the program registers and answers lookups by id from their
// tables. The id lookups take an optional module: Pick swaps null for the current one, and
// FindById scans the chosen table. ScopedResourceModule switches the current module for the length
// of a scope. Bitmaps and icons are produced again on each call, while a cursor is kept in a map
// once made.
struct Registry {
    std::mutex lock;
    std::deque<ResourceModule> modules;  // copies of the descriptors, never moved; tables stay static
    const ResourceModule* current = nullptr;
    std::map<std::pair<std::string, int>, Cursor> cursors;
};

// Built on the first call, so a static initialiser in another source file can already register a
// module.
Registry& R() {
    static Registry* registry = new Registry();  // lives for the program, never destroyed
    return *registry;
}

const ResourceModule* Pick(const ResourceModule* module) {
    return module ? module : CurrentResourceModule();
}

// A linear scan: with duplicate ids the first entry wins, and null means the id is absent.
template <class T>
const T* FindById(std::span<const T> table, int id) {
    for (const T& t : table)
        if (t.id == id) return &t;
    return nullptr;
}

bool LoadPicture(const BitmapResource* resource, Surface& out) {
    if (!resource) return false;
    // A make function takes precedence over a file; a resource with neither fails.
    if (resource->make) return resource->make(out);
    if (!resource->file) return false;
    // The file name is taken relative to the executable's folder, not the working directory.
    std::string full = path::Resolve(path::Join(fs::ExecutableFolder(), resource->file));
    return ReadPng(full, out, nullptr);
}

}  // namespace

void RegisterResourceModule(const ResourceModule& module) {
    Registry& r = R();
    std::lock_guard guard(r.lock);
    for (auto& m : r.modules) {
        if (std::string_view(m.name) == module.name) {
            // Overwriting in place keeps pointers already handed out valid; they then see the new
            // tables.
            m = module;
            return;
        }
    }
    r.modules.push_back(module);
}

const ResourceModule* FindResourceModule(std::string_view name) {
    // The platform module is compared first, so a registered module of the same name is not
    // reached here.
    if (name == PlatformResources().name) return &PlatformResources();
    Registry& r = R();
    std::lock_guard guard(r.lock);
    for (auto& m : r.modules)
        if (name == m.name) return &m;
    return nullptr;
}

std::vector<const ResourceModule*> ResourceModules() {
    Registry& r = R();
    std::lock_guard guard(r.lock);
    std::vector<const ResourceModule*> all{&PlatformResources()};
    for (auto& m : r.modules) all.push_back(&m);
    return all;
}

const ResourceModule* CurrentResourceModule() {
    const ResourceModule* current = R().current;
    return current ? current : &PlatformResources();
}

void SetCurrentResourceModule(const ResourceModule* module) {
    R().current = module;
}

// previous_ is read before current changes, so nested scopes unwind in reverse order. A null
// module selects the platform resources.
ScopedResourceModule::ScopedResourceModule(const ResourceModule* module) : previous_(R().current) {
    R().current = module;
}

ScopedResourceModule::~ScopedResourceModule() {
    R().current = previous_;
}

const DialogTemplate* FindDialogTemplate(int id, const ResourceModule* module) {
    return FindById(Pick(module)->dialogs, id);
}

// nullopt marks a missing id, which keeps it apart from a string that is present but empty.
std::optional<std::string> LoadStringResource(int id, const ResourceModule* module) {
    const StringResource* s = FindById(Pick(module)->strings, id);
    if (!s) return std::nullopt;
    return std::string(s->text);
}

const MenuTemplate* FindMenuTemplate(int id, const ResourceModule* module) {
    return FindById(Pick(module)->menus, id);
}

bool LoadBitmapResource(int id, Surface& out, const ResourceModule* module) {
    return LoadPicture(FindById(Pick(module)->bitmaps, id), out);
}

bool LoadIconResource(int id, Surface& out, const ResourceModule* module) {
    return LoadPicture(FindById(Pick(module)->icons, id), out);
}

Cursor LoadCursorResource(int id, const ResourceModule* module) {
    const ResourceModule* m = Pick(module);
    Registry& r = R();
    auto key = std::make_pair(std::string(m->name), id);
    if (auto it = r.cursors.find(key); it != r.cursors.end()) return it->second;
    const CursorResource* c = FindById(m->cursors, id);
    if (!c) return 0;
    Surface picture;
    // The width test comes before the first pixel of row 0 is read below. Failures return 0 and
    // are not cached, so a later call tries again.
    if (!LoadBitmapResource(c->bitmapId, picture, m) || picture.Width() == 0) return 0;
    // The top-left pixel supplies the key value: its palette index, or the low 24 bits of a 32-bit
    // pixel, so 0xFF112233 gives 0x112233.
    Cursor cursor = picture.IsIndexed()
                        ? CreateCursorFromIndexed(picture, picture.Row(0)[0], c->hotSpot)
                        : CreateCursorFromPixels(picture, picture.Row32(0)[0] & 0x00FFFFFF, c->hotSpot);
    r.cursors[key] = cursor;
    return cursor;
}

}  // namespace platform

#include "system/lazy_library.h"

#include <dlfcn.h>

namespace platform {

bool LazyLibrary::Loaded() {
    std::call_once(once_, [this] {
        // Global, as when linked: a library it loads later may look its symbols up.
        handle_ = dlopen(soname_, RTLD_NOW | RTLD_GLOBAL);
        if (!handle_) std::fprintf(stderr, "platform: cannot load %s: %s\n", soname_, dlerror());
    });
    return handle_ != nullptr;
}

void* LazyLibrary::Function(const char* name) {
    void* f = Loaded() ? dlsym(handle_, name) : nullptr;
    if (!f) {
        std::fprintf(stderr, "platform: %s has no %s; the installation is broken\n", soname_, name);
        std::abort();
    }
    return f;
}

}  // namespace platform

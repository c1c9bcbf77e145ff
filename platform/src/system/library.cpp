#include <dlfcn.h>

#include "platform/files.h"
#include "platform/path.h"
#include "platform/process.h"

namespace platform::process {

namespace {

// dlerror's text belongs to the thread that failed, so the reason is kept per thread too.
std::string& LastError() {
    thread_local std::string text;
    return text;
}

void Remember(std::string_view what, std::string_view name) {
    const char* reason = dlerror();
    LastError() = std::string(what) + " " + std::string(name) + ": " + (reason ? reason : "unknown error");
}

}  // namespace

void* LoadLibrary(std::string_view name) {
    if (name.empty()) {
        LastError() = "cannot load a library without a name";
        return nullptr;
    }
    void* library = nullptr;
    if (name.find_first_of("/\\") != std::string_view::npos) {
        library = dlopen(path::Resolve(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    } else {
        // The program's own folder comes first, as for a library beside the executable.
        std::string beside = fs::ExecutableFolder() + "/" + std::string(name);
        if (fs::Exists(beside)) library = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) library = dlopen(std::string(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!library) Remember("cannot load", name);
    return library;
}

void* FindSymbol(void* library, std::string_view name) {
    if (!library) {
        LastError() = "no library to look up " + std::string(name) + " in";
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(library, std::string(name).c_str());
    if (!symbol) Remember("cannot find", name);
    return symbol;
}

void FreeLibrary(void* library) {
    if (library) dlclose(library);
}

std::string LastLibraryError() { return LastError(); }

}  // namespace platform::process

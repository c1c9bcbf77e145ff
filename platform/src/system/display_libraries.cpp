/*
 * Each accessor builds its one LazyLibrary from a soname macro on the first call and returns that
 * same object on every later call.
 */
#include "system/display_libraries.h"

namespace platform {

LazyLibrary& SdlLibrary() {
    static LazyLibrary library(PLATFORM_SDL_SONAME);
    return library;
}

LazyLibrary& TtfLibrary() {
    static LazyLibrary library(PLATFORM_SDL_TTF_SONAME);
    return library;
}

LazyLibrary& FontconfigLibrary() {
    static LazyLibrary library(PLATFORM_FONTCONFIG_SONAME);
    return library;
}

LazyLibrary& X11Library() {
    static LazyLibrary library(PLATFORM_X11_SONAME);
    return library;
}

}  // namespace platform

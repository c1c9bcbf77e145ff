#pragma once
// The display and text stack, opened on first use like the other optional libraries: a program that
// never shows a window nor draws a word (a headless server) maps none of them, nor the sound,
// display and shaping libraries they bring.
//
// A file that calls into one declares each function it uses, by the library's own name:
//     PLATFORM_SDL_FUNCTION(SDL_CreateWindow)

#include "system/lazy_library.h"

namespace platform {

LazyLibrary& SdlLibrary();
LazyLibrary& TtfLibrary();
LazyLibrary& FontconfigLibrary();
// Loaded already by the display library whenever its X11 driver runs.
LazyLibrary& X11Library();

}  // namespace platform

#define PLATFORM_SDL_FUNCTION(name) const LazyFunction<decltype(&::name)> name{SdlLibrary, #name};
#define PLATFORM_TTF_FUNCTION(name) const LazyFunction<decltype(&::name)> name{TtfLibrary, #name};
#define PLATFORM_X11_FUNCTION(name) const LazyFunction<decltype(&::name)> name{X11Library, #name};
#define PLATFORM_FC_FUNCTION(name) const LazyFunction<decltype(&::name)> name{FontconfigLibrary, #name};

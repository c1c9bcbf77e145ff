#pragma once
// The community books (the globe, the halos, the diary) close alike.

#include "platform/window.h"

// Keeps where the book stands for the next run, hides it and plays the book's closing sound.
void CloseBookWindow(platform::Window& book, const char* placementKey);

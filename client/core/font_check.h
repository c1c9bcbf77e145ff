#pragma once
// Makes sure a font face is known, installing the program's own font file for this process.

namespace platform {
class DeviceContext;
}

// 1 when the face is already known; else adds "<folder>\<fontFile>" and returns 0.
int EnsureFont(platform::DeviceContext* dc, const char* faceName, const char* fontFile, const char* folder);

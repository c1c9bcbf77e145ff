#pragma once
// Makes sure a font face is known, installing the program's own font file for this process.

namespace platform {
class DeviceContext;
}

// 1 when the face is already known; else adds "<folder>\<fontFile>" and returns 0.
int EnsureFont(platform::DeviceContext* dc, const char* faceName, const char* fontFile, const char* folder);
// The program's own face ("Tempus Sans ITC" from its file in the program folder), which every
// screen writes in: added at start and again whenever a world's added fonts were cleared.
int EnsureProgramFont(platform::DeviceContext* dc, const char* folder);

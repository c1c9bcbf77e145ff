#pragma once
// Dialog templates as C++ tables: the dialog's id, caption, style, place and size in dialog
// units and font, and each control's kind, id, text, rectangle and style. Dialog units are a
// quarter of the font's average character width and an eighth of its height.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/types.h"

namespace platform {

// Dialog styles.
inline constexpr std::uint32_t DS_ABSALIGN = 0x0001;
inline constexpr std::uint32_t DS_SYSMODAL = 0x0002;
inline constexpr std::uint32_t DS_SETFONT = 0x0040;
inline constexpr std::uint32_t DS_MODALFRAME = 0x0080;
inline constexpr std::uint32_t DS_CONTROL = 0x0400;
inline constexpr std::uint32_t DS_CENTER = 0x0800;

struct DialogItemTemplate {
    ControlKind kind = ControlKind::kStatic;
    int id = -1;  // -1 for statics nobody addresses (IDC_STATIC)
    const char* text = "";
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::uint32_t style = WS_VISIBLE;  // WS_CHILD is always added
    std::uint32_t exStyle = 0;
};

struct DialogTemplate {
    int id = 0;
    const char* caption = "";
    std::uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::span<const DialogItemTemplate> items;
    const char* fontFace = kDefaultControlFace;
    int fontPointSize = kDefaultControlPointSize / 10;
    std::uint32_t exStyle = 0;
};

inline constexpr int IDC_STATIC = -1;

// The base units of a template's font as it is drawn here: its average character width and its
// height in pixels.
Size DialogBaseUnits(const DialogTemplate& dialog);
// Dialog units to pixels with those base units.
Rect MapDialogUnits(const Rect& units, Size baseUnits);

// A problem found by CheckDialogTemplate.
struct TemplateProblem {
    int controlId = 0;
    std::string what;
};
// Duplicate control ids (other than IDC_STATIC), controls outside the dialog, empty sizes.
std::vector<TemplateProblem> CheckDialogTemplate(const DialogTemplate& dialog);

}  // namespace platform

#pragma once
// The standard message box and the common dialogs, all drawn by us: file open and save, the colour
// picker with its custom colours, and the font picker.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi.h"
#include "platform/types.h"

namespace platform {

class Window;

// Message-box types: the button set in the low 4 bits, the icon, the default button.
inline constexpr std::uint32_t MB_OK = 0x0000;
inline constexpr std::uint32_t MB_OKCANCEL = 0x0001;
inline constexpr std::uint32_t MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr std::uint32_t MB_YESNOCANCEL = 0x0003;
inline constexpr std::uint32_t MB_YESNO = 0x0004;
inline constexpr std::uint32_t MB_RETRYCANCEL = 0x0005;
inline constexpr std::uint32_t MB_TYPEMASK = 0x000F;
inline constexpr std::uint32_t MB_ICONHAND = 0x0010;
inline constexpr std::uint32_t MB_ICONSTOP = 0x0010;
inline constexpr std::uint32_t MB_ICONERROR = 0x0010;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x0020;
inline constexpr std::uint32_t MB_ICONEXCLAMATION = 0x0030;
inline constexpr std::uint32_t MB_ICONWARNING = 0x0030;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x0040;
inline constexpr std::uint32_t MB_ICONASTERISK = 0x0040;
inline constexpr std::uint32_t MB_ICONMASK = 0x00F0;
inline constexpr std::uint32_t MB_DEFBUTTON1 = 0x0000;
inline constexpr std::uint32_t MB_DEFBUTTON2 = 0x0100;
inline constexpr std::uint32_t MB_DEFBUTTON3 = 0x0200;
inline constexpr std::uint32_t MB_DEFMASK = 0x0F00;
inline constexpr std::uint32_t MB_APPLMODAL = 0x0000;
inline constexpr std::uint32_t MB_SYSTEMMODAL = 0x1000;
inline constexpr std::uint32_t MB_TASKMODAL = 0x2000;
inline constexpr std::uint32_t MB_SETFOREGROUND = 0x10000;
inline constexpr std::uint32_t MB_TOPMOST = 0x40000;
inline constexpr const char* kDefaultMessageBoxCaption = "Error";

// The button set of a type: IDOK, IDCANCEL, ... in the order shown; empty for an unknown set
// (the box then shows only OK, the answer a box must always have).
std::vector<int> MessageBoxButtons(std::uint32_t type);
// Runs the box modally (owner disabled) and returns the button's id, IDCANCEL for Escape or the
// close box when the set has Cancel (IDOK for MB_OK), -1 when it cannot be shown.
int MessageBox(Window* owner, std::string_view text, std::string_view caption = {},
               std::uint32_t type = MB_OK);

// ---- file open / save ----
inline constexpr std::uint32_t OFN_READONLY = 0x00000001;
inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
inline constexpr std::uint32_t OFN_NOCHANGEDIR = 0x00000008;
inline constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr std::uint32_t OFN_CREATEPROMPT = 0x00002000;
inline constexpr std::uint32_t OFN_NOREADONLYRETURN = 0x00008000;

struct FileFilter {
    std::string description;  // "Bitmaps (*.bmp)"
    std::string patterns;     // "*.bmp;*.dib"
};
// The classic filter text: "Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*||" (also '\0'-separated).
std::vector<FileFilter> ParseFileFilter(std::string_view filter);
// Whether a name matches one of the ';'-separated patterns, ignoring case.
bool MatchesFilter(std::string_view patterns, std::string_view name);

struct FileDialogRequest {
    bool save = false;
    std::string title;             // empty: "Open" / "Save As"
    std::string initialFolder;     // Windows path; empty: the current folder
    std::string fileName;          // in: proposed name; out: the full path chosen
    std::string defaultExtension;  // added to a typed name without one ("bmp")
    std::string filter;
    int filterIndex = 1;  // 1-based, as classic callers keep it
    std::uint32_t flags = OFN_HIDEREADONLY;
};
// True when the user chose a file (request.fileName then holds its Windows path).
bool GetFileName(Window* owner, FileDialogRequest& request);

// ---- colours ----
inline constexpr int kCustomColourCount = 32;
struct ColourRequest {
    Colour colour = 0;
    std::array<Colour, kCustomColourCount> customColours{};  // in and out
    bool fullOpen = false;
};
bool ChooseColour(Window* owner, ColourRequest& request);

// ---- fonts ----
struct FontRequest {
    std::string faceName = "Arial";
    int pointSize = 10;
    int weight = kFontWeightNormal;
    bool italic = false;
    bool underline = false;
    Colour colour = 0;
    bool effects = false;  // offer underline and colour
};
bool ChooseFont(Window* owner, FontRequest& request);
// The faces the picker offers: the names the font table knows.
std::vector<std::string> FontPickerFaces();

}  // namespace platform

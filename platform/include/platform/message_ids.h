/*
 * Supplies the fixed numbers that senders and receivers of window messages must agree on, and the
 * helpers that pack two values into one message parameter. A message travels as an id with a
 * wParam and an lParam; the groups after the message ids give the codes such parameters or answers
 * hold, and the style, show-command and placement flags used with windows. Each group is a number
 * space of its own, so equal values in different groups are unrelated. MakeLParam and MakeWParam
 * write the 16-bit halves; LowSigned and HighSigned read them as positions, LowWord and HighWord
 * as unsigned codes. Nothing here holds state.
 */
#pragma once
// Window message numbers, hit-test codes, styles, show commands and virtual-key codes under their
// classic names and values, so code written against the classic window API reads as it stands.
// User messages are plain numbers from WM_USER (0x400) up.

#include <cstdint>

namespace platform {

// Messages.
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_MOVE = 0x0003;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_ENABLE = 0x000A;
inline constexpr std::uint32_t WM_SETTEXT = 0x000C;
inline constexpr std::uint32_t WM_GETTEXT = 0x000D;
inline constexpr std::uint32_t WM_GETTEXTLENGTH = 0x000E;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_SETCURSOR = 0x0020;
inline constexpr std::uint32_t WM_MOUSEACTIVATE = 0x0021;
// WM_MOUSEACTIVATE's answer of a window that a click must not activate (a dropped list).
inline constexpr std::intptr_t MA_NOACTIVATE = 3;
inline constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;
inline constexpr std::uint32_t WM_DRAWITEM = 0x002B;
inline constexpr std::uint32_t WM_MEASUREITEM = 0x002C;
inline constexpr std::uint32_t WM_SETFONT = 0x0030;
inline constexpr std::uint32_t WM_GETFONT = 0x0031;
inline constexpr std::uint32_t WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr std::uint32_t WM_NOTIFY = 0x004E;
inline constexpr std::uint32_t WM_NCCREATE = 0x0081;
inline constexpr std::uint32_t WM_NCDESTROY = 0x0082;
inline constexpr std::uint32_t WM_NCCALCSIZE = 0x0083;
inline constexpr std::uint32_t WM_NCHITTEST = 0x0084;
inline constexpr std::uint32_t WM_NCPAINT = 0x0085;
inline constexpr std::uint32_t WM_NCACTIVATE = 0x0086;
inline constexpr std::uint32_t WM_GETDLGCODE = 0x0087;
// The non-client mouse ids lie 0x160 below their client twins: WM_NCLBUTTONDOWN 0x00A1 + 0x160 =
// WM_LBUTTONDOWN 0x0201. The order move, down, up, double-click is the same in both runs.
inline constexpr std::uint32_t WM_NCMOUSEMOVE = 0x00A0;
inline constexpr std::uint32_t WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr std::uint32_t WM_NCLBUTTONUP = 0x00A2;
inline constexpr std::uint32_t WM_NCLBUTTONDBLCLK = 0x00A3;
// The key messages fill 0x0100 to 0x0106 with no other id of this list between them, so a
// PeekMessage range from WM_KEYDOWN to WM_SYSCHAR picks out just these.
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
// Each SYS id is its plain twin plus 4: WM_KEYDOWN 0x0100 gives 0x0104, WM_CHAR 0x0102 gives
// 0x0106.
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_SYSCHAR = 0x0106;
inline constexpr std::uint32_t WM_INITDIALOG = 0x0110;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_HSCROLL = 0x0114;
inline constexpr std::uint32_t WM_VSCROLL = 0x0115;
inline constexpr std::uint32_t WM_INITMENUPOPUP = 0x0117;
inline constexpr std::uint32_t WM_CTLCOLORDLG = 0x0136;
inline constexpr std::uint32_t WM_CTLCOLORSTATIC = 0x0138;
// Client mouse messages run without a gap to WM_MOUSEWHEEL, so one range filter covers them.
// Buttons come in threes (down, up, double-click): left from 0x0201, right from 0x0204, middle
// from 0x0207.
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr std::uint32_t WM_CUT = 0x0300;
inline constexpr std::uint32_t WM_COPY = 0x0301;
inline constexpr std::uint32_t WM_PASTE = 0x0302;
inline constexpr std::uint32_t WM_QUERYNEWPALETTE = 0x030F;
inline constexpr std::uint32_t WM_PALETTECHANGED = 0x0311;
// All ids above are smaller than this one; a program's own message numbered below it could be
// taken for one of them.
inline constexpr std::uint32_t WM_USER = 0x0400;

// WM_ACTIVATE wParam.
inline constexpr std::uint32_t WA_INACTIVE = 0;
inline constexpr std::uint32_t WA_ACTIVE = 1;
inline constexpr std::uint32_t WA_CLICKACTIVE = 2;

// WM_SIZE wParam.
inline constexpr std::uint32_t SIZE_RESTORED = 0;
inline constexpr std::uint32_t SIZE_MINIMIZED = 1;
inline constexpr std::uint32_t SIZE_MAXIMIZED = 2;

// WM_SYSCOMMAND wParam.
inline constexpr std::uint32_t SC_SIZE = 0xF000;
// The low four bits of every SC_ value are zero. The classic API uses those bits for itself, so
// mask wParam with 0xFFF0 before comparing: 0xF012 & 0xFFF0 = 0xF010, SC_MOVE.
inline constexpr std::uint32_t SC_MOVE = 0xF010;
inline constexpr std::uint32_t SC_MINIMIZE = 0xF020;
inline constexpr std::uint32_t SC_MAXIMIZE = 0xF030;
inline constexpr std::uint32_t SC_CLOSE = 0xF060;
inline constexpr std::uint32_t SC_RESTORE = 0xF120;

// WM_NCHITTEST results.
inline constexpr int HTERROR = -2;
// Negative like HTERROR, so a hit code must stay signed. Packed into 16 bits it becomes 0xFFFF,
// which LowSigned turns back into -1 but LowWord reads as 65535.
inline constexpr int HTTRANSPARENT = -1;
inline constexpr int HTNOWHERE = 0;
inline constexpr int HTCLIENT = 1;
inline constexpr int HTCAPTION = 2;
inline constexpr int HTSYSMENU = 3;
// The eight sizing edges and corners are the unbroken run 10 to 17, so a range test from HTLEFT to
// HTBOTTOMRIGHT finds them; HTBORDER at 18 is outside it.
inline constexpr int HTLEFT = 10;
inline constexpr int HTRIGHT = 11;
inline constexpr int HTTOP = 12;
inline constexpr int HTTOPLEFT = 13;
inline constexpr int HTTOPRIGHT = 14;
inline constexpr int HTBOTTOM = 15;
inline constexpr int HTBOTTOMLEFT = 16;
inline constexpr int HTBOTTOMRIGHT = 17;
inline constexpr int HTBORDER = 18;
inline constexpr int HTCLOSE = 20;

// Mouse-message wParam key flags.
inline constexpr std::uint32_t MK_LBUTTON = 0x0001;
// These are bits that may be set together, not virtual-key codes: MK_SHIFT is 0x0004, which as a
// key code is VK_MBUTTON, and MK_MBUTTON is 0x0010, which is VK_SHIFT.
inline constexpr std::uint32_t MK_RBUTTON = 0x0002;
inline constexpr std::uint32_t MK_SHIFT = 0x0004;
inline constexpr std::uint32_t MK_CONTROL = 0x0008;
inline constexpr std::uint32_t MK_MBUTTON = 0x0010;
// One wheel notch. The classic message carries the turn in the high half of wParam with its sign,
// so read it with HighSigned: 0xFF88 there is -120, one notch towards the user.
inline constexpr int WHEEL_DELTA = 120;

// Window styles.
inline constexpr std::uint32_t WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is zero and can't be tested as a bit; a window is overlapped when neither WS_POPUP
// nor WS_CHILD is set.
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER | WS_DLGFRAME. Test (style & WS_CAPTION) == WS_CAPTION; a non-zero test
// would also accept a window with only a border.
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_DLGFRAME = 0x00400000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
// Shares its bit with WS_MINIMIZEBOX, as WS_TABSTOP does with WS_MAXIMIZEBOX. The bit alone
// doesn't tell which is meant: classically the group and tab-stop readings belong to child
// controls, the box readings to windows with a caption.
inline constexpr std::uint32_t WS_GROUP = 0x00020000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
// Comes to 0x00CF0000, which therefore also contains the bits of WS_GROUP and WS_TABSTOP.
inline constexpr std::uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Comes to 0x80880000: a border without WS_DLGFRAME, so the full WS_CAPTION test fails for it.
inline constexpr std::uint32_t WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended styles.
inline constexpr std::uint32_t WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;

// Class style: the window wants double-click messages.
inline constexpr std::uint32_t CS_DBLCLKS = 0x0008;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
// Same value as SW_SHOWMAXIMIZED, so the two can't both be case labels of one switch.
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
// The NO flags switch parts of the call off, so passing 0 asks for size, position and z-order
// together. SWP_NOSIZE | SWP_NOMOVE leaves only the z-order to change.
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;
inline constexpr std::uint32_t SWP_NOZORDER = 0x0004;
inline constexpr std::uint32_t SWP_NOREDRAW = 0x0008;
inline constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;
inline constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;
inline constexpr std::uint32_t SWP_HIDEWINDOW = 0x0080;

// Window placement flags.
inline constexpr std::uint32_t WPF_SETMINPOSITION = 0x0001;
inline constexpr std::uint32_t WPF_RESTORETOMAXIMIZED = 0x0002;

// Dialog and message-box results, also the usual end codes of modal loops.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A', '0').
inline constexpr std::uint32_t VK_LBUTTON = 0x01;
inline constexpr std::uint32_t VK_RBUTTON = 0x02;
inline constexpr std::uint32_t VK_MBUTTON = 0x04;
inline constexpr std::uint32_t VK_BACK = 0x08;
inline constexpr std::uint32_t VK_TAB = 0x09;
inline constexpr std::uint32_t VK_RETURN = 0x0D;
inline constexpr std::uint32_t VK_SHIFT = 0x10;
inline constexpr std::uint32_t VK_CONTROL = 0x11;
inline constexpr std::uint32_t VK_MENU = 0x12;
inline constexpr std::uint32_t VK_PAUSE = 0x13;
inline constexpr std::uint32_t VK_CAPITAL = 0x14;
inline constexpr std::uint32_t VK_ESCAPE = 0x1B;
inline constexpr std::uint32_t VK_SPACE = 0x20;
inline constexpr std::uint32_t VK_PRIOR = 0x21;
inline constexpr std::uint32_t VK_NEXT = 0x22;
inline constexpr std::uint32_t VK_END = 0x23;
inline constexpr std::uint32_t VK_HOME = 0x24;
// Key codes aren't characters, though the numbers overlap: 0x25 to 0x28 are the arrows here but
// '%', '&', ''' and '(' in a WM_CHAR, and VK_DELETE equals '.'.
inline constexpr std::uint32_t VK_LEFT = 0x25;
inline constexpr std::uint32_t VK_UP = 0x26;
inline constexpr std::uint32_t VK_RIGHT = 0x27;
inline constexpr std::uint32_t VK_DOWN = 0x28;
inline constexpr std::uint32_t VK_SNAPSHOT = 0x2C;
inline constexpr std::uint32_t VK_INSERT = 0x2D;
inline constexpr std::uint32_t VK_DELETE = 0x2E;
inline constexpr std::uint32_t VK_LWIN = 0x5B;
inline constexpr std::uint32_t VK_RWIN = 0x5C;
inline constexpr std::uint32_t VK_APPS = 0x5D;
inline constexpr std::uint32_t VK_NUMPAD0 = 0x60;  // up to VK_NUMPAD9 = 0x69
inline constexpr std::uint32_t VK_MULTIPLY = 0x6A;
inline constexpr std::uint32_t VK_ADD = 0x6B;
inline constexpr std::uint32_t VK_SUBTRACT = 0x6D;
inline constexpr std::uint32_t VK_DECIMAL = 0x6E;
inline constexpr std::uint32_t VK_DIVIDE = 0x6F;
inline constexpr std::uint32_t VK_F1 = 0x70;  // up to VK_F12 = 0x7B
// Function key n is VK_F1 + n - 1, so F4 is 0x70 + 3 = 0x73.
inline constexpr std::uint32_t VK_F4 = 0x73;
inline constexpr std::uint32_t VK_F10 = 0x79;
inline constexpr std::uint32_t VK_F12 = 0x7B;
inline constexpr std::uint32_t VK_NUMLOCK = 0x90;
inline constexpr std::uint32_t VK_SCROLL = 0x91;
// Sided codes follow the order of VK_SHIFT, VK_CONTROL and VK_MENU, left before right: the left
// one is 0xA0 + 2 * (code - 0x10), so VK_MENU 0x12 gives 0xA4.
inline constexpr std::uint32_t VK_LSHIFT = 0xA0;
inline constexpr std::uint32_t VK_RSHIFT = 0xA1;
inline constexpr std::uint32_t VK_LCONTROL = 0xA2;
inline constexpr std::uint32_t VK_RCONTROL = 0xA3;
inline constexpr std::uint32_t VK_LMENU = 0xA4;
inline constexpr std::uint32_t VK_RMENU = 0xA5;
inline constexpr std::uint32_t VK_OEM_1 = 0xBA;  // ;:
// The main keyboard's key; the numeric pad's plus is VK_ADD, so a shortcut meant for both must
// check both.
inline constexpr std::uint32_t VK_OEM_PLUS = 0xBB;
inline constexpr std::uint32_t VK_OEM_COMMA = 0xBC;
inline constexpr std::uint32_t VK_OEM_MINUS = 0xBD;
inline constexpr std::uint32_t VK_OEM_PERIOD = 0xBE;
inline constexpr std::uint32_t VK_OEM_2 = 0xBF;  // /?
inline constexpr std::uint32_t VK_OEM_3 = 0xC0;  // `~
inline constexpr std::uint32_t VK_OEM_4 = 0xDB;  // [{
inline constexpr std::uint32_t VK_OEM_5 = 0xDC;  // \|
inline constexpr std::uint32_t VK_OEM_6 = 0xDD;  // ]}
inline constexpr std::uint32_t VK_OEM_7 = 0xDE;  // '"

// Packing of two 16-bit values into a message parameter, as mouse messages carry points.
constexpr std::intptr_t MakeLParam(int low, int high) {
    // Each half is cut to 16 bits before joining; otherwise a negative low would fill the high
    // half with ones. MakeLParam(-5, 3) joins 0xFFFB and 0x30000 into 0x3FFFB. With 64-bit
    // parameters the upper 32 bits stay zero, so MakeLParam(-1, -1) is 0xFFFFFFFF and not -1:
    // compare halves, not the whole.
    return std::intptr_t(std::uint32_t(std::uint16_t(low)) | (std::uint32_t(std::uint16_t(high)) << 16));
}
constexpr std::uintptr_t MakeWParam(int low, int high) {
    // Going through 32 unsigned bits keeps a set top bit from spreading into the upper half of a
    // wider wParam.
    return std::uintptr_t(std::uint32_t(MakeLParam(low, high)));
}
// Signed halves, so positions left of or above a window stay negative.
constexpr int LowSigned(std::intptr_t v) {
    // The 16-bit cast restores the sign: 0x3FFFB gives 0xFFFB, which is -5. Only -32768 to 32767
    // survive the round trip; 40000 packed comes back as -25536.
    return std::int16_t(std::uint32_t(v) & 0xFFFF);
}
constexpr int HighSigned(std::intptr_t v) {
    // The same for the upper half: 0x3FFFB gives 3. Bits above the low 32 are ignored.
    return std::int16_t((std::uint32_t(v) >> 16) & 0xFFFF);
}
constexpr unsigned LowWord(std::uintptr_t v) {
    // For ids and flags, which have no sign; a packed -5 would read as 65531 here.
    return unsigned(v & 0xFFFF);
}
constexpr unsigned HighWord(std::uintptr_t v) {
    // The mask also drops what a 64-bit parameter holds above bit 31, so the result stays within 0
    // to 65535.
    return unsigned((v >> 16) & 0xFFFF);
}

}  // namespace platform

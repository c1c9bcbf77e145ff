#pragma once
// What every control shares: the classic style bits, notification codes, dialog codes and the
// records of owner drawing and control colours, and the Control base class that draws in the
// classic 3-D look with the dialog's font and tells its parent what happened.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device_context.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace platform {

// ---- messages controls send or answer ----
inline constexpr std::uint32_t WM_CTLCOLOREDIT = 0x0133;
inline constexpr std::uint32_t WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr std::uint32_t WM_CTLCOLORBTN = 0x0135;
inline constexpr std::uint32_t WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr std::uint32_t WM_MENUSELECT = 0x011F;
inline constexpr std::uint32_t WM_ENTERIDLE = 0x0121;
inline constexpr std::uint32_t WM_CONTEXTMENU = 0x007B;
inline constexpr std::uint32_t WM_NEXTDLGCTL = 0x0028;
inline constexpr std::uint32_t WM_UNDO = 0x0304;
inline constexpr std::uint32_t WM_CLEAR = 0x0303;
inline constexpr std::uint32_t DM_GETDEFID = WM_USER + 0;
inline constexpr std::uint32_t DM_SETDEFID = WM_USER + 1;
inline constexpr std::uint32_t BM_CLICK = 0x00F5;
inline constexpr std::uint32_t EM_SETBKGNDCOLOR = WM_USER + 67;

// WM_GETDLGCODE answers.
inline constexpr std::uint32_t DLGC_WANTARROWS = 0x0001;
inline constexpr std::uint32_t DLGC_WANTTAB = 0x0002;
inline constexpr std::uint32_t DLGC_WANTALLKEYS = 0x0004;
inline constexpr std::uint32_t DLGC_HASSETSEL = 0x0008;
inline constexpr std::uint32_t DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr std::uint32_t DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr std::uint32_t DLGC_RADIOBUTTON = 0x0040;
inline constexpr std::uint32_t DLGC_WANTCHARS = 0x0080;
inline constexpr std::uint32_t DLGC_STATIC = 0x0100;
inline constexpr std::uint32_t DLGC_BUTTON = 0x2000;

// ---- styles (the low 16 bits belong to the control kind) ----
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x0000;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001;
inline constexpr std::uint32_t BS_CHECKBOX = 0x0002;
inline constexpr std::uint32_t BS_AUTOCHECKBOX = 0x0003;
inline constexpr std::uint32_t BS_RADIOBUTTON = 0x0004;
inline constexpr std::uint32_t BS_3STATE = 0x0005;
inline constexpr std::uint32_t BS_AUTO3STATE = 0x0006;
inline constexpr std::uint32_t BS_GROUPBOX = 0x0007;
inline constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x0009;
inline constexpr std::uint32_t BS_OWNERDRAW = 0x000B;
inline constexpr std::uint32_t BS_TYPEMASK = 0x000F;
inline constexpr std::uint32_t BS_LEFTTEXT = 0x0020;
inline constexpr std::uint32_t BS_MULTILINE = 0x2000;

inline constexpr std::uint32_t SS_LEFT = 0x0000;
inline constexpr std::uint32_t SS_CENTER = 0x0001;
inline constexpr std::uint32_t SS_RIGHT = 0x0002;
inline constexpr std::uint32_t SS_ICON = 0x0003;
inline constexpr std::uint32_t SS_BLACKFRAME = 0x0007;
inline constexpr std::uint32_t SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr std::uint32_t SS_OWNERDRAW = 0x000D;
inline constexpr std::uint32_t SS_BITMAP = 0x000E;
inline constexpr std::uint32_t SS_ETCHEDFRAME = 0x0012;
inline constexpr std::uint32_t SS_TYPEMASK = 0x001F;
inline constexpr std::uint32_t SS_NOPREFIX = 0x0080;
inline constexpr std::uint32_t SS_NOTIFY = 0x0100;
inline constexpr std::uint32_t SS_CENTERIMAGE = 0x0200;
inline constexpr std::uint32_t SS_SUNKEN = 0x1000;

inline constexpr std::uint32_t ES_LEFT = 0x0000;
inline constexpr std::uint32_t ES_CENTER = 0x0001;
inline constexpr std::uint32_t ES_RIGHT = 0x0002;
inline constexpr std::uint32_t ES_MULTILINE = 0x0004;
inline constexpr std::uint32_t ES_UPPERCASE = 0x0008;
inline constexpr std::uint32_t ES_LOWERCASE = 0x0010;
inline constexpr std::uint32_t ES_PASSWORD = 0x0020;
inline constexpr std::uint32_t ES_AUTOVSCROLL = 0x0040;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
inline constexpr std::uint32_t ES_NOHIDESEL = 0x0100;
inline constexpr std::uint32_t ES_READONLY = 0x0800;
inline constexpr std::uint32_t ES_WANTRETURN = 0x1000;
inline constexpr std::uint32_t ES_NUMBER = 0x2000;

inline constexpr std::uint32_t LBS_NOTIFY = 0x0001;
inline constexpr std::uint32_t LBS_SORT = 0x0002;
inline constexpr std::uint32_t LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr std::uint32_t LBS_HASSTRINGS = 0x0040;
inline constexpr std::uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr std::uint32_t LBS_EXTENDEDSEL = 0x0800;
inline constexpr std::uint32_t LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

inline constexpr std::uint32_t CBS_SIMPLE = 0x0001;
inline constexpr std::uint32_t CBS_DROPDOWN = 0x0002;
inline constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003;
inline constexpr std::uint32_t CBS_TYPEMASK = 0x0003;
inline constexpr std::uint32_t CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr std::uint32_t CBS_AUTOHSCROLL = 0x0040;
inline constexpr std::uint32_t CBS_SORT = 0x0100;
inline constexpr std::uint32_t CBS_HASSTRINGS = 0x0200;

inline constexpr std::uint32_t LVS_REPORT = 0x0001;
inline constexpr std::uint32_t LVS_SINGLESEL = 0x0004;
inline constexpr std::uint32_t LVS_SHOWSELALWAYS = 0x0008;
inline constexpr std::uint32_t LVS_SORTASCENDING = 0x0010;
inline constexpr std::uint32_t LVS_SORTDESCENDING = 0x0020;
inline constexpr std::uint32_t LVS_OWNERDRAWFIXED = 0x0400;
inline constexpr std::uint32_t LVS_NOCOLUMNHEADER = 0x4000;
inline constexpr std::uint32_t LVS_NOSORTHEADER = 0x8000;
inline constexpr std::uint32_t LVS_EX_GRIDLINES = 0x0001;
inline constexpr std::uint32_t LVS_EX_FULLROWSELECT = 0x0020;

inline constexpr std::uint32_t TBS_HORZ = 0x0000;
inline constexpr std::uint32_t TBS_AUTOTICKS = 0x0001;
inline constexpr std::uint32_t TBS_VERT = 0x0002;
inline constexpr std::uint32_t TBS_NOTICKS = 0x0010;
inline constexpr std::uint32_t PBS_SMOOTH = 0x0001;
inline constexpr std::uint32_t PBS_VERTICAL = 0x0004;
inline constexpr std::uint32_t SBS_HORZ = 0x0000;
inline constexpr std::uint32_t SBS_VERT = 0x0001;
inline constexpr std::uint32_t UDS_WRAP = 0x0001;
inline constexpr std::uint32_t UDS_SETBUDDYINT = 0x0002;
inline constexpr std::uint32_t UDS_ALIGNRIGHT = 0x0004;
inline constexpr std::uint32_t UDS_ARROWKEYS = 0x0020;
inline constexpr std::uint32_t UDS_HORZ = 0x0040;
inline constexpr std::uint32_t TCS_BUTTONS = 0x0100;

// ---- WM_COMMAND notification codes (high word of wParam) ----
inline constexpr std::uint32_t BN_CLICKED = 0;
inline constexpr std::uint32_t BN_DBLCLK = 5;
inline constexpr std::uint32_t STN_CLICKED = 0;
inline constexpr std::uint32_t STN_DBLCLK = 1;
inline constexpr std::uint32_t EN_SETFOCUS = 0x0100;
inline constexpr std::uint32_t EN_KILLFOCUS = 0x0200;
inline constexpr std::uint32_t EN_CHANGE = 0x0300;
inline constexpr std::uint32_t EN_UPDATE = 0x0400;
inline constexpr std::uint32_t EN_MAXTEXT = 0x0501;
inline constexpr std::uint32_t EN_VSCROLL = 0x0602;
inline constexpr std::uint32_t LBN_SELCHANGE = 1;
inline constexpr std::uint32_t LBN_DBLCLK = 2;
inline constexpr std::uint32_t LBN_SETFOCUS = 4;
inline constexpr std::uint32_t LBN_KILLFOCUS = 5;
inline constexpr std::uint32_t CBN_SELCHANGE = 1;
inline constexpr std::uint32_t CBN_DBLCLK = 2;
inline constexpr std::uint32_t CBN_SETFOCUS = 3;
inline constexpr std::uint32_t CBN_KILLFOCUS = 4;
inline constexpr std::uint32_t CBN_EDITCHANGE = 5;
inline constexpr std::uint32_t CBN_DROPDOWN = 7;
inline constexpr std::uint32_t CBN_CLOSEUP = 8;
inline constexpr std::uint32_t CBN_SELENDOK = 9;

// ---- WM_NOTIFY codes ----
inline constexpr std::uint32_t NM_CLICK = std::uint32_t(-2);
inline constexpr std::uint32_t NM_DBLCLK = std::uint32_t(-3);
inline constexpr std::uint32_t NM_RETURN = std::uint32_t(-4);
inline constexpr std::uint32_t NM_RCLICK = std::uint32_t(-5);
inline constexpr std::uint32_t NM_SETFOCUS = std::uint32_t(-7);
inline constexpr std::uint32_t NM_KILLFOCUS = std::uint32_t(-8);
inline constexpr std::uint32_t NM_CUSTOMDRAW = std::uint32_t(-12);
inline constexpr std::uint32_t LVN_ITEMCHANGING = std::uint32_t(-100);
inline constexpr std::uint32_t LVN_ITEMCHANGED = std::uint32_t(-101);
inline constexpr std::uint32_t LVN_INSERTITEM = std::uint32_t(-102);
inline constexpr std::uint32_t LVN_DELETEITEM = std::uint32_t(-103);
inline constexpr std::uint32_t LVN_DELETEALLITEMS = std::uint32_t(-104);
inline constexpr std::uint32_t LVN_COLUMNCLICK = std::uint32_t(-108);
inline constexpr std::uint32_t LVN_BEGINDRAG = std::uint32_t(-109);
inline constexpr std::uint32_t LVN_BEGINRDRAG = std::uint32_t(-111);
inline constexpr std::uint32_t LVN_KEYDOWN = std::uint32_t(-155);
inline constexpr std::uint32_t TCN_KEYDOWN = std::uint32_t(-550);
inline constexpr std::uint32_t TCN_SELCHANGE = std::uint32_t(-551);
inline constexpr std::uint32_t TCN_SELCHANGING = std::uint32_t(-552);
inline constexpr std::uint32_t UDN_DELTAPOS = std::uint32_t(-722);
inline constexpr std::uint32_t EN_SELCHANGE = 0x0702;  // rich text, through WM_NOTIFY

// WM_HSCROLL / WM_VSCROLL codes (low word of wParam; the position in the high word).
inline constexpr std::uint32_t SB_LINEUP = 0;
inline constexpr std::uint32_t SB_LINELEFT = 0;
inline constexpr std::uint32_t SB_LINEDOWN = 1;
inline constexpr std::uint32_t SB_LINERIGHT = 1;
inline constexpr std::uint32_t SB_PAGEUP = 2;
inline constexpr std::uint32_t SB_PAGELEFT = 2;
inline constexpr std::uint32_t SB_PAGEDOWN = 3;
inline constexpr std::uint32_t SB_PAGERIGHT = 3;
inline constexpr std::uint32_t SB_THUMBPOSITION = 4;
inline constexpr std::uint32_t SB_THUMBTRACK = 5;
inline constexpr std::uint32_t SB_TOP = 6;
inline constexpr std::uint32_t SB_BOTTOM = 7;
inline constexpr std::uint32_t SB_ENDSCROLL = 8;
inline constexpr std::uint32_t TB_LINEUP = 0;
inline constexpr std::uint32_t TB_LINEDOWN = 1;
inline constexpr std::uint32_t TB_PAGEUP = 2;
inline constexpr std::uint32_t TB_PAGEDOWN = 3;
inline constexpr std::uint32_t TB_THUMBTRACK = 5;
inline constexpr std::uint32_t TB_TOP = 6;
inline constexpr std::uint32_t TB_BOTTOM = 7;
inline constexpr std::uint32_t TB_ENDTRACK = 8;

// List and combo results.
inline constexpr int LB_ERR = -1;
inline constexpr int LB_ERRSPACE = -2;
inline constexpr int CB_ERR = -1;

// ---- owner drawing ----
inline constexpr std::uint32_t ODT_MENU = 1;
inline constexpr std::uint32_t ODT_LISTBOX = 2;
inline constexpr std::uint32_t ODT_COMBOBOX = 3;
inline constexpr std::uint32_t ODT_BUTTON = 4;
inline constexpr std::uint32_t ODT_STATIC = 5;
inline constexpr std::uint32_t ODT_LISTVIEW = 102;
inline constexpr std::uint32_t ODA_DRAWENTIRE = 0x0001;
inline constexpr std::uint32_t ODA_SELECT = 0x0002;
inline constexpr std::uint32_t ODA_FOCUS = 0x0004;
inline constexpr std::uint32_t ODS_SELECTED = 0x0001;
inline constexpr std::uint32_t ODS_GRAYED = 0x0002;
inline constexpr std::uint32_t ODS_DISABLED = 0x0004;
inline constexpr std::uint32_t ODS_CHECKED = 0x0008;
inline constexpr std::uint32_t ODS_FOCUS = 0x0010;

// WM_DRAWITEM's lParam (wParam is the control id, 0 for menus). The context draws on the item.
struct DrawItemStruct {
    std::uint32_t ctlType = 0;
    int ctlId = 0;
    int itemId = -1;  // list index, menu command
    std::uint32_t itemAction = ODA_DRAWENTIRE;
    std::uint32_t itemState = 0;
    WindowHandle hwndItem = kNoWindow;
    DeviceContext* dc = nullptr;
    Rect rcItem;
    std::uintptr_t itemData = 0;
};

// WM_MEASUREITEM's lParam; the owner fills the size.
struct MeasureItemStruct {
    std::uint32_t ctlType = 0;
    int ctlId = 0;
    int itemId = -1;
    int itemWidth = 0;
    int itemHeight = 0;
    std::uintptr_t itemData = 0;
};

// WM_CTLCOLOR* carry this in wParam and the control's handle in lParam. A parent that wants its
// own colours sets them and returns non-zero; the control then uses them.
struct ControlColours {
    Colour text = 0;
    Colour background = 0;
    bool transparent = false;  // draw text without filling behind it
    DeviceContext* dc = nullptr;
};

// The classic look's fixed measures.
inline constexpr int kControlEdge = 2;  // sunken client edge of edits and lists
inline constexpr int kCheckBoxSize = 13;
inline constexpr int kScrollBarSize = 16;
inline constexpr int kDefaultControlPointSize = 80;  // tenths of a point
inline constexpr const char* kDefaultControlFace = "MS Sans Serif";

// A control: a child window that draws itself in the classic look with its font and its parent's
// colours, and reports to its parent through WM_COMMAND and WM_NOTIFY.
class Control : public Window {
public:
    Control();
    const Font& GetFont() const { return font_; }
    void SetFont(const Font& font, bool redraw = true);
    bool Create(std::string_view text, std::uint32_t style, const Rect& rect, Window* parent, int id);

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    // WM_COMMAND to the parent with the notification code and this control's id.
    // False when the parent's handler destroyed this control: its caller must not touch it again.
    bool NotifyParent(std::uint32_t code);
    // WM_NOTIFY to the parent; fills the header's sender fields and returns the parent's answer.
    std::intptr_t SendNotify(NotifyHeader& header, std::uint32_t code);
    // The text and background colours: the defaults unless the parent answers the colour message.
    ControlColours QueryColours(DeviceContext& dc, std::uint32_t message, Colour text, Colour background);
    // Controls that are not focusable answer false.
    virtual bool TakesFocus() const { return true; }
    // The dialog-code answer of WM_GETDLGCODE.
    virtual std::uint32_t DialogCode() const { return 0; }
    // Draws all of the control, for PaintMessage.
    virtual void Paint() {}
    // The messages of a control that draws all of itself: WM_PAINT paints it, its background is never
    // erased (the paint covers it) and, where it shows a focus mark, a focus change redraws it. The
    // answer when that is all the message needs; nullopt where the control's own handling goes on.
    std::optional<std::intptr_t> PaintMessage(std::uint32_t message, bool focusMark);

private:
    Font font_;
};

// Draws the classic sunken edge and fills the inside; returns the inside.
Rect DrawSunkenField(DeviceContext& dc, const Rect& outer, Colour fill);
// A raised push-button face (pushed: sunken); returns the inside.
Rect DrawButtonFace(DeviceContext& dc, const Rect& outer, bool pushed, bool isDefault);
// The dotted focus rectangle.
void DrawFocusRect(DeviceContext& dc, const Rect& rect);
// Text in grey with the white shadow of disabled controls.
void DrawDisabledText(DeviceContext& dc, std::string_view text, Rect rect, unsigned flags);

}  // namespace platform

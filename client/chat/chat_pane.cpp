/*
 * Runs the chat pane's window: it creates the input and the log, lays them out, colours the input
 * and answers clicks on the home page buttons. The constructor registers the pane in one static
 * slot, through which ChatPane and ChatLog find it. Log font settings are read from the client
 * settings in OnCreate and written back under the same keys in OnDestroy. Rectangles set in OnSize
 * are what later painting and invalidation work from.
 */
#include "chat/chat_pane.h"

#include <cstring>

#include "chat/chat_colours.h"
#include "chat/chat_print.h"
#include "chat/chat_services.h"
#include "chat/chat_text_util.h"
#include "core/frame_commands.h"
#include "core/frame_services.h"
#include "platform/device_context.h"
#include "session/chat_rules.h"
#include "world/options.h"
#include "world/world_config.h"

namespace {
CBottomView*& PaneSlot() {
    static CBottomView* pane = nullptr;
    return pane;
}
}  // namespace

CBottomView* ChatPane() {
    return PaneSlot();
}
CChatTextWnd* ChatLog() {
    CBottomView* pane = PaneSlot();
    // The pane object exists before its windows do, so callers get null until OnCreate has made
    // the log.
    return pane && pane->Log().IsWindow() ? &pane->Log() : nullptr;
}
int ChatPaneExists() {
    return ChatLog() ? 1 : 0;
}
std::function<void(int, std::string_view)>& ChatPostTap() {
    static std::function<void(int, std::string_view)> tap;
    return tap;
}

// ---- the input ----

bool CChatEdit::Create(platform::Window* parent, int id, std::string_view, std::string_view face,
                       int tenthsOfPoint, std::uint32_t textColour, std::uint32_t background,
                       std::uint32_t style) {
    if (!platform::Edit::Create("", style, {}, parent, id)) return false;
    id_ = id;
    // The font and brush are kept in members so that they live as long as the control does.
    font_ = platform::CreatePointFont(ScaleFont(tenthsOfPoint), std::string(face));
    SetFont(font_);
    textColour_ = textColour;
    background_ = background;
    brush_ = platform::Brush::Solid(background);
    return true;
}

bool CChatEdit::CtlColor(platform::ControlColours& colours, std::uint32_t kind) {
    // Other kinds are left to the caller, which then falls back to default handling.
    if (kind != platform::WM_CTLCOLOREDIT) return false;
    colours.transparent = false;
    colours.text = textColour_;
    colours.background = background_;
    return true;
}

void CChatEdit::SetTextColour(std::uint32_t colour) {
    textColour_ = colour;
    // The new colour shows only when the control repaints and asks CtlColor again.
    Invalidate();
}

std::intptr_t CChatEdit::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == platform::WM_RBUTTONDOWN) return 0;  // swallowed: the popup comes on release
    if (message == platform::WM_RBUTTONUP) {
        // The message carries client coordinates, which can be negative and so are read as signed;
        // the popup wants a desktop point.
        platform::Point at =
            ClientToScreen(platform::Point{platform::LowSigned(lParam), platform::HighSigned(lParam)});
        ShowChatOptionsMenu(at.x, at.y, this);
    }
    return platform::Edit::WindowProc(message, wParam, lParam);
}

// ---- the pane ----

CBottomView::CBottomView() {
    PaneSlot() = this;
}

CBottomView::~CBottomView() {
    // The window must go while this object is still whole: OnDestroy is reached through this
    // class's message map and reads log_.
    if (IsWindow()) DestroyWindow();
    // A pane constructed later may have taken the slot; its entry is left alone.
    if (PaneSlot() == this) PaneSlot() = nullptr;
}

const platform::MessageMap& CBottomView::GetMessageMap() const {
    using namespace platform;
    using V = CBottomView;
    // Built once on first use and chained to the base map, which takes the messages not listed
    // here.
    static const MessageMap map{&Window::GetMessageMap(),
                                {
                                    OnMessage(WM_CREATE, &V::OnCreate),
                                    OnMessage(WM_DESTROY, &V::OnDestroy),
                                    OnMessage(WM_SIZE, &V::OnSize),
                                    OnMessage(WM_ERASEBKGND, &V::OnEraseBkgnd),
                                    OnMessage(WM_PAINT, &V::OnPaint),
                                    OnMessage(WM_LBUTTONDOWN, &V::OnLButtonDown),
                                    OnMessage(WM_CTLCOLOREDIT, &V::OnCtlColorEdit),
                                    OnControl(EN_MAXTEXT, kChatControlId, &V::OnInputFull),
                                }};
    return map;
}

void CBottomView::OnInputFull() {
    // The edit control reports EN_MAXTEXT for every refused key, so without the flag each one
    // would print the notice again.
    if (toldInputFull_) return;
    toldInputFull_ = true;
    PrintChat(kChatInputFullText, ChatColour(kSystemChatColourSlot));
}

// A child that fails to be created is skipped, and 0 still lets the pane itself come up.
int CBottomView::OnCreate(platform::CreateStruct*) {
    using namespace platform;
    linkFont_ = CreatePointFont(ScaleFont(kLinkFontTenths), kLinkFontFace);
    if (input_.Create(this, kChatControlId, "", kDefaultChatFontName, kDefaultChatTextSize,
                      kChatInputTextColour, kChatInputBackground, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL))
        input_.LimitText(kChatInputLimit);
    if (log_.Create("", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, {},
                    this, kChatControlId)) {
        ApplyChatBackgroundColor();
        const Settings& s = ClientSettings();
        // The font settings are loaded before the log is shown, so its first paint already has
        // them.
        log_.effects = std::uint32_t(s.GetInt(kChatPrefsSection, "effects", 0));
        log_.textSize = s.GetInt(kChatPrefsSection, "textSize", kDefaultChatTextSize);
        log_.faceName =
            s.GetString(kChatPrefsSection, "fontName", kDefaultChatFontName).substr(0, kChatFontNameChars);
        log_.ShowWindow(SW_SHOW);
        log_.UpdateWindow();
    }
    EditBleeperWords(0, "");
    return 0;
}

void CBottomView::OnDestroy() {
    platform::Settings& s = ClientSettings();
    s.WriteInt(kChatPrefsSection, "effects", int(log_.effects));
    s.WriteInt(kChatPrefsSection, "textSize", log_.textSize);
    s.WriteString(kChatPrefsSection, "fontName", log_.faceName);
}

void CBottomView::OnSize(std::uintptr_t, std::intptr_t size) {
    int w = platform::LowSigned(size), h = platform::HighSigned(size);
    // A pane with no height, as when minimised, keeps its last layout.
    if (h <= 0) return;
    xpBarRect_ = {0, 0, w, kXpBarRowHeight};
    laidOut_ = 1;
    // In a pane 200 high the bar row takes 0 to 26, the log 26 to 179 and the input 180 to 200,
    // which leaves a one-pixel line between log and input.
    if (log_.IsWindow()) log_.MoveWindow({0, kXpBarRowHeight, w, h - kChatInputHeight - 1});
    inputRect_ = {0, h - kChatInputHeight, w, h};
    if (input_.IsWindow()) input_.MoveWindow(inputRect_);
}

std::intptr_t CBottomView::OnCtlColorEdit(std::uintptr_t colours, std::intptr_t control) {
    auto* c = reinterpret_cast<platform::ControlColours*>(colours);
    // The log is an edit control with the same id, so the input is told apart by its window
    // handle.
    if (c && platform::WindowHandle(control) == input_.Handle() &&
        input_.CtlColor(*c, platform::WM_CTLCOLOREDIT))
        return 1;
    return Default();
}

void CBottomView::InvalidateXpBar() {
    if (IsWindow()) InvalidateRect(&xpBarRect_, true);
}

void CBottomView::OnLButtonDown(std::uint32_t, platform::Point p) {
    // Local copies keep the c_str pointers valid through the call. A button whose address is no
    // web link ignores clicks, and the server's button is tested first.
    std::string server = ServerHomeUrl(), world = TheWorldConfig().worldHomeUrl;
    if (IsWebLink(server) && serverHomeRect_.Contains(p))
        OpenWebPage(server.c_str());
    else if (IsWebLink(world) && worldHomeRect_.Contains(p))
        OpenWebPage(world.c_str());
    Default();
}

// The lines run on r.right and r.bottom themselves: for {0, 0, 10, 5} the right side is drawn at x
// = 10. The previous pen is put back so that the caller's drawing is not affected.
void DrawFrameRect(platform::DeviceContext& dc, const platform::Rect& r, int penWidth, std::uint32_t colour) {
    platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, penWidth, colour});
    dc.MoveTo({r.left, r.top});
    dc.LineTo({r.right, r.top});
    dc.LineTo({r.right, r.bottom});
    dc.LineTo({r.left, r.bottom});
    dc.LineTo({r.left, r.top});
    dc.SelectPen(old);
}

// The test looks at the prefix alone, in either case; an empty text is no link, which keeps
// OnLButtonDown from opening an unset address.
bool IsWebLink(std::string_view text) {
    return StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://");
}

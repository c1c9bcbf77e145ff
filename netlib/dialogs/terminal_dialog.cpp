/*
 * Runs the modal terminal window that connects the player, the link and the shared TerminalScreen.
 * A timer reads the link into the screen, keys are caught before the dialog can use them and sent
 * down the link, and after either one ShowScreenChanges invalidates the changed rows for OnPaint
 * to draw. A single pointer names the open window so that SendToTerminal can reach it; it is set
 * in OnInitDialog and must be cleared before the dialog object dies. Both ways out go through
 * Leave, which saves the echo choice and stops the timer.
 */
#include "dialogs/terminal_dialog.h"

#include <cstring>

#include "dialogs/library_help.h"
#include "library_settings.h"
#include "library_state.h"
#include "platform/caret.h"
#include "platform/controls_common.h"
#include "platform/desktop.h"
#include "platform/message_loop.h"
#include "platform/oem_font.h"
#include "platform/window_dc.h"
#include "qfnet_exports.h"

namespace qfnet {

namespace {

using platform::ControlKind;
using platform::Rect;

constexpr char kCaption[] = "Terminal Emulator";
constexpr char kNamedCaption[] = "Terminal Emulator -- connected to: ";
constexpr char kEchoKey[] = "Local Echo";

constexpr int kCellWidth = platform::kOemFixedCellWidth;
constexpr int kCellHeight = platform::kOemFixedCellHeight;
constexpr int kScreenWidth = TerminalEmulator::kColumns * kCellWidth;
constexpr int kScreenHeight = TerminalEmulator::kRows * kCellHeight;
constexpr int kButtonWidth = 81;
constexpr int kButtonHeight = 23;
constexpr int kEchoWidth = 90;
constexpr int kClientWidth = kScreenWidth + 2 * kTerminalMargin;
// The three margins lie above the screen, between the screen and the buttons, and below the
// buttons; PlaceControls relies on the same split.
constexpr int kClientHeight = kScreenHeight + 3 * kTerminalMargin + kButtonHeight;

constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;

// Sizes in dialog units only roughly: the window fits itself to the font's cells when it opens.
const platform::DialogItemTemplate kItems[] = {
    {ControlKind::kButton, kTerminalPlayId, "Play Game", 5, 246, 54, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, kTerminalDisconnectId, "Disconnect", 64, 246, 54, 14,
     kTab | platform::BS_PUSHBUTTON},
    {ControlKind::kButton, kTerminalEchoId, "Local Echo", 124, 246, 60, 14, kTab | platform::BS_AUTOCHECKBOX},
    {ControlKind::kButton, kTerminalHelpId, "Help", 378, 246, 54, 14, kTab | platform::BS_PUSHBUTTON},
};

const platform::DialogTemplate kTemplate{
    kTerminalDialogId,
    kCaption,
    platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU | platform::DS_MODALFRAME,
    0,
    0,
    437,
    265,
    kItems};

// Returns a reference so that callers can also assign the pointer. It does not own the window,
// which lives on the stack of RunTerminalWindow.
CTerminalDlg*& OpenWindow() {
    static CTerminalDlg* open = nullptr;
    return open;
}

// Gives null for any key that is not an arrow, which tells PreTranslateMessage to try its other
// cases.
const char* ArrowSequence(std::uint32_t vk) {
    switch (vk) {
        case platform::VK_LEFT:
            return "\x1b[D";
        case platform::VK_UP:
            return "\x1b[A";
        case platform::VK_RIGHT:
            return "\x1b[C";
        case platform::VK_DOWN:
            return "\x1b[B";
        default:
            return nullptr;
    }
}

Rect RowRect(int row) {
    Rect screen = CTerminalDlg::ScreenRect();
    return Rect{screen.left, screen.top + row * kCellHeight, screen.right,
                screen.top + (row + 1) * kCellHeight};
}

}  // namespace

CTerminalDlg* OpenTerminal() {
    return OpenWindow();
}

// Only drops the pointer and does not close the window. From then on SendToTerminal answers -1.
void ForgetTerminal() {
    OpenWindow() = nullptr;
}

// The dialog object lives just as long as DoModal runs. Leave ends it with 1 for Play Game or 2
// for Disconnect and the close box.
int RunTerminalWindow(platform::WindowHandle parent, const std::string& name, bool showBanner) {
    CTerminalDlg terminal(platform::Window::FromHandle(parent), name, showBanner);
    return terminal.DoModal();
}

CTerminalDlg::CTerminalDlg(platform::Window* parent, std::string name, bool showBanner)
    : platform::Dialog(kTemplate, parent), name_(std::move(name)), showBanner_(showBanner) {}

CTerminalDlg::~CTerminalDlg() {
    // The comparison keeps an old window from clearing the pointer when another one has since been
    // registered.
    if (OpenWindow() == this) ForgetTerminal();
}

const platform::MessageMap& CTerminalDlg::GetMessageMap() const {
    static const platform::MessageMap map{
        &platform::Dialog::GetMessageMap(),
        {platform::OnMessage(platform::WM_TIMER, &CTerminalDlg::OnTimer),
         platform::OnMessage(platform::WM_PAINT, &CTerminalDlg::OnPaint),
         platform::OnMessage(platform::WM_DESTROY, &CTerminalDlg::OnDestroy),
         platform::OnCommand(kTerminalEchoId, &CTerminalDlg::OnEcho),
         platform::OnCommand(kTerminalHelpId, &CTerminalDlg::OnHelp)}};
    return map;
}

Rect CTerminalDlg::ScreenRect() {
    return Rect{kTerminalMargin, kTerminalMargin, kTerminalMargin + kScreenWidth,
                kTerminalMargin + kScreenHeight};
}

// Fits the window to the font's cells. The frame's thickness is the window size less the client
// size, and adding it to the wanted client size makes the client area come out exact; the result
// is centred on the desktop.
void CTerminalDlg::PlaceControls() {
    Rect window = GetWindowRect();
    Rect client = GetClientRect();
    const int frameX = window.Width() - client.Width();
    const int frameY = window.Height() - client.Height();
    const platform::Size desktop = platform::GetDesktopSize();
    const int width = kClientWidth + frameX;
    const int height = kClientHeight + frameY;
    MoveWindow(Rect{(desktop.cx - width) / 2, (desktop.cy - height) / 2, (desktop.cx - width) / 2 + width,
                    (desktop.cy - height) / 2 + height});
    // One margin above the screen and one below it, so the button row starts at 16 +
    // kScreenHeight.
    const int top = kTerminalMargin * 2 + kScreenHeight;
    struct Place {
        int id, left, width;
    };
    // The first three run from the left, each one margin after the last: 8, then 16 + 81 = 97,
    // then 24 + 162 = 186. Help is measured from the right edge instead, so it stays there if the
    // screen's width changes.
    const Place places[] = {
        {kTerminalPlayId, kTerminalMargin, kButtonWidth},
        {kTerminalDisconnectId, 2 * kTerminalMargin + kButtonWidth, kButtonWidth},
        {kTerminalEchoId, 3 * kTerminalMargin + 2 * kButtonWidth, kEchoWidth},
        {kTerminalHelpId, kClientWidth - kTerminalMargin - kButtonWidth, kButtonWidth},
    };
    for (const Place& p : places)
        if (platform::Window* control = GetDlgItem(p.id))
            control->MoveWindow(Rect{p.left, top, p.left + p.width, top + kButtonHeight});
}

// Prepares the shared screen, which may still hold the text and state of an earlier window. The
// order matters: the echo setting is loaded before the banner is fed because it changes what a CR
// does, and the caret is created before ShowScreenChanges places it.
bool CTerminalDlg::OnInitDialog() {
    auto& lib = Lib();
    lib.terminalName = name_;
    SetWindowText(name_.empty() ? std::string(kCaption) : kNamedCaption + name_);
    PlaceControls();
    TerminalEmulator& screen = TerminalScreen();
    screen.Reset();
    // Reset leaves the cells alone, so the old text has to be cleared separately; this also marks
    // every row for painting.
    screen.ClearScreen();
    screen.localEcho = ReadNetSetting(kEchoKey, 0) != 0;
    CheckDlgButton(kTerminalEchoId, screen.localEcho ? 1 : 0);
    platform::CreateCaret(*this, kCellWidth, kCellHeight);
    platform::ShowCaret(this);
    OpenWindow() = this;
    if (showBanner_ && !lib.terminalBanner.empty()) screen.FeedWords(lib.terminalBanner);
    ShowScreenChanges();
    SetTimer(kTerminalTimerId, kTerminalTimerMs);
    return platform::Dialog::OnInitDialog();
}

// Must follow anything that feeds the screen or moves its cursor. TakeChangedRows empties the set
// as it reads it, so a row skipped here would stay stale until it changed again.
void CTerminalDlg::ShowScreenChanges() {
    TerminalEmulator& screen = TerminalScreen();
    auto changed = screen.TakeChangedRows();
    for (int row = 0; row < TerminalEmulator::kRows; ++row) {
        if (!changed[std::size_t(row)]) continue;
        Rect r = RowRect(row);
        // No background erase is asked for, because OnPaint fills each cell's background itself
        // and erasing first would flicker.
        InvalidateRect(&r, false);
    }
    // The caret is placed even when no row changed, since a cursor move alone marks none.
    Rect s = ScreenRect();
    platform::SetCaretPos(
        platform::Point{s.left + screen.Column() * kCellWidth, s.top + screen.Row() * kCellHeight});
}

void CTerminalDlg::OnPaint() {
    platform::PaintDc dc(*this);
    const Rect paint = dc.Info().paint;
    const TerminalEmulator& screen = TerminalScreen();
    Rect frame = ScreenRect();
    // The sunken edge is drawn 2 pixels outside the screen, clear of the cells.
    frame = Rect{frame.left - 2, frame.top - 2, frame.right + 2, frame.bottom + 2};
    dc.DrawEdge(frame, platform::kEdgeSunken, platform::kBfRect);
    dc.SelectFont(platform::OemFixedFont());
    dc.SetBkMode(platform::BkMode::kTransparent);
    for (int row = 0; row < TerminalEmulator::kRows; ++row) {
        Rect line = RowRect(row);
        // Rows wholly outside the area to paint are skipped, so one changed line does not redraw
        // all of them.
        if (line.bottom <= paint.top || line.top >= paint.bottom) continue;
        // Runs of cells with the same colours: the background first, then the characters over it.
        for (int start = 0; start < TerminalEmulator::kColumns;) {
            const TerminalEmulator::Cell& first = screen.At(row, start);
            std::string run;
            int end = start;
            // The first cell always matches itself, so a run holds at least one cell and the outer
            // loop moves on. A row with 10 cells in one colour pair and 70 in another takes two
            // fills and two text calls.
            for (; end < TerminalEmulator::kColumns; ++end) {
                const TerminalEmulator::Cell& c = screen.At(row, end);
                if (c.foreground != first.foreground || c.background != first.background) break;
                run += char(c.ch);
            }
            const int left = line.left + start * kCellWidth;
            dc.FillSolidRect(Rect{left, line.top, line.left + end * kCellWidth, line.bottom},
                             TerminalEmulator::Colour(first.background));
            dc.SetTextColour(TerminalEmulator::Colour(first.foreground));
            dc.TextOut(left, line.top, run);
            start = end;
        }
    }
}

// reading_ drops a tick that arrives while an earlier one is still in its read step, which could
// happen if messages were dispatched during the read. The bytes are not lost by this, as a later
// tick reads again.
void CTerminalDlg::OnTimer(std::uintptr_t id) {
    if (id != kTerminalTimerId || reading_) return;
    reading_ = true;
    TerminalReadStep();
    ShowScreenChanges();
    reading_ = false;
}

void CTerminalDlg::OnEcho() {
    // Takes effect at once for this window; the setting is stored only when Leave runs.
    TerminalScreen().localEcho = IsDlgButtonChecked(kTerminalEchoId) != 0;
}

// No help viewer ships with the library; the button stays for the layout players know.
void CTerminalDlg::OnHelp() {
    ShowLibraryHelp(kHelpContextTerminal);
}

// Returning true keeps a key from the dialog's own handling, where Enter would press the default
// button, Esc would cancel and the arrows would move the focus. Messages other than the three
// handled here go to the base class.
bool CTerminalDlg::PreTranslateMessage(platform::Message& message) {
    switch (message.id) {
        case platform::WM_KEYDOWN: {
            const auto vk = std::uint32_t(message.wParam);
            // Arrows, Enter and Esc are sent here and not translated, so no WM_CHAR follows and
            // Enter sends one CR, not two. Other keys are translated and return through the
            // WM_CHAR case.
            if (const char* sequence = ArrowSequence(vk))
                TerminalSendKey(sequence);
            else if (vk == platform::VK_RETURN)
                TerminalTyped("\r");
            else if (vk == platform::VK_ESCAPE)
                TerminalTyped("\x1b");
            else
                platform::TranslateMessage(
                    message);  // Backspace, Tab and Ctrl+letters come back as characters
            // Typing can change the screen through local echo, so it is shown without waiting for
            // the next tick.
            ShowScreenChanges();
            return true;
        }
        case platform::WM_KEYUP:
            return true;
        case platform::WM_CHAR: {
            const char typed = char(message.wParam);
            TerminalTyped(std::string_view(&typed, 1));
            ShowScreenChanges();
            return true;
        }
        default:
            return platform::Dialog::PreTranslateMessage(message);
    }
}

// The echo box is read first, while the controls still exist. The timer is stopped and the pointer
// dropped before EndDialog, so a closing window is no longer fed.
void CTerminalDlg::Leave(int result) {
    WriteNetSetting(kEchoKey, IsDlgButtonChecked(kTerminalEchoId) != 0 ? 1 : 0);
    KillTimer(kTerminalTimerId);
    platform::DestroyCaret(this);
    if (OpenWindow() == this) ForgetTerminal();
    EndDialog(result);
}

void CTerminalDlg::OnOK() {
    Leave(kTerminalPlayId);
}

// Disconnect, and the close box too: a window left up after its link was given up serves nobody.
void CTerminalDlg::OnCancel() {
    Leave(kTerminalDisconnectId);
}

// Covers a window destroyed without passing through Leave. After Leave the pointer no longer
// matches, so the first line does nothing.
std::intptr_t CTerminalDlg::OnDestroy() {
    if (OpenWindow() == this) ForgetTerminal();
    platform::DestroyCaret(this);
    return Default();
}

}  // namespace qfnet

// Returns -1 when no terminal is open and 0 otherwise, also for null text, which shows nothing. A
// negative length means the text ends at its NUL; any other length is taken as given.
extern "C" std::int32_t SendToTerminal(const char* text, std::int32_t length) {
    qfnet::CTerminalDlg* terminal = qfnet::OpenTerminal();
    if (!terminal) return -1;
    if (!text) return 0;
    std::size_t size = length < 0 ? std::strlen(text) : std::size_t(length);
    // Goes through FeedWords, so a long line breaks between words, not in the middle of one.
    qfnet::TerminalScreen().FeedWords(std::string_view(text, size));
    terminal->ShowScreenChanges();
    return 0;
}

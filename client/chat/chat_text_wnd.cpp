/*
 * Prints chat lines into a rich edit control and keeps its text bounded. AddChatLine picks the
 * prefix and colours and passes the pieces to AddText, which sets the format, trims old text,
 * logs, bleeps and hands the result to AppendRaw. scrollPauseTick ties the window messages to the
 * appends: the player's scrolling stamps it, MayAutoScroll reads and expires it, and an append
 * follows the end when no pause runs. Because a speaker's line arrives as two AddText calls, the
 * line end belongs to the second one.
 */
#include "chat/chat_text_wnd.h"

#include "chat/bleep_words.h"
#include "chat/chat_colours.h"
#include "chat/chat_services.h"
#include "chat/chat_text_util.h"
#include "chat/daily_log.h"
#include "core/main_frame.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/clock.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/options.h"

namespace {
constexpr int kChatSoundMode = 1;
constexpr int kChatSoundFlags = 4;
// The control's own trim must never come before ours.
constexpr int kControlLimit = kChatTextTrimAbove + 2 * int(kChatAppendMaxChars) + kChatTextTrimChars;

// The search is case-sensitive and also matches inside longer words. An empty name is refused
// because find would report it at position 0 of any text.
bool NamesLocalVessa(std::string_view text) {
    const Hero* me = LocalHero();
    if (!me || !IsIncarnated()) return false;
    std::string_view name = FixedText(me->name);
    return !name.empty() && text.find(name) != std::string_view::npos;
}

void ChatSound(std::string_view text) {
    std::uint32_t now = platform::clock::TickCount();
    std::uint32_t& last = LastChatSoundTick();
    // A line that names the local hero sounds even inside the gap, and it restarts the gap for the
    // lines after it.
    if (last == 0 || platform::clock::Elapsed(now, last, kChatSoundGapMs) || NamesLocalVessa(text)) {
        PlaySoundId(kChatSoundId, kChatSoundMode, kChatSoundFlags);
        // Zero means that no sound has played yet, so a tick count that happens to be 0 is stored
        // as 1.
        last = now ? now : 1;
    }
}
}  // namespace

std::uint32_t& LastChatSoundTick() {
    static std::uint32_t tick = 0;
    return tick;
}

CChatTextWnd::CChatTextWnd() {
    // The limit comes to 160000 + 2 * 9900 + 5000 = 184800 characters.
    LimitText(kControlLimit);
}

// The mark is cut from the text once it has chosen the prefix: speaker "Ann" with "/a waves" shows
// "Ann waves", and with "!help" shows "Ann shouts: help". Plain speech alone gives the name its
// own colour and may play the sound. An empty speaker skips all of this, marks included.
int CChatTextWnd::AddChatLine(std::string_view speaker, std::string_view text, std::uint32_t colour) {
    if (!speaker.empty()) {
        std::string name(speaker);
        SetTextColor(colour);
        if (StartsWithNoCase(text, "/A ")) {
            AddText(name + " ", false);
            text.remove_prefix(3);
        } else if (!text.empty() && text[0] == '!') {
            AddText(name + " shouts: ", false);
            text.remove_prefix(1);
        } else if (!text.empty() && text[0] == '\'') {
            AddText(name + " gossips: ", false);
            text.remove_prefix(1);
        } else {
            SetTextColor(ChatColour(kHeroNamesSlot));
            AddText(name + ":  ", false);
            ChatSound(text);
        }
    }
    // Plain speech left the name's colour set, so the text colour must be set again before the
    // text is added.
    SetTextColor(colour);
    AddText(text, true);
    return 0;
}

int CChatTextWnd::AddText(std::string_view text, bool lineEnd) {
    platform::CharFormat format;
    format.mask = platform::CFM_FACE | platform::CFM_SIZE | platform::CFM_COLOR | platform::CFM_BOLD |
                  platform::CFM_ITALIC;
    format.faceName = faceName.substr(0, kChatFormatFaceChars);
    // The size is in tenths of a point and the format wants twentieths, so the default 100 (10
    // points) becomes 200.
    format.height = textSize * 2;
    format.colour = textColour;
    format.effects = ((effects & kChatEffectBold) ? platform::CFE_BOLD : 0) |
                     ((effects & kChatEffectItalic) ? platform::CFE_ITALIC : 0);
    SetDefaultCharFormat(format);

    if (GetTextLength() > kChatTextTrimAbove) {
        // The reader's place survives the cut: it moves up by the lines that went.
        const bool keepPlace = !MayAutoScroll();
        // The first visible line has to be read before the cut, since the line numbers shift with
        // it.
        const int first = keepPlace ? GetFirstVisibleLine() : 0;
        const int removed = LineFromChar(kChatTextTrimChars);
        SetSel(0, kChatTextTrimChars);
        ReplaceSel("");
        SetSel(-1, -1);
        if (keepPlace) LineScroll(std::max(0, first - removed) - GetFirstVisibleLine());
    }
    int a = 0, b = 0;
    GetSel(a, b);
    // With no text selected, focus held by this window goes back to the frame; a selection keeps
    // it here.
    if (a == b && platform::Window::GetFocus() == this && MainFrame()) MainFrame()->SetFocus();

    // The line end flag doubles as the log's raw flag: a prefix is stamped and leaves its line
    // open, then the text follows bare and closes it, giving "[ 9:05:03]: Ann:  hello".
    if (GetOption(kOptionLogAllChat) && logToFile) AppendChatLog(text, lineEnd ? 1 : 0);
    std::string bleeped;
    BleepText(bleeped, text, kChatBleepLimit);
    AppendRaw(bleeped, lineEnd);
    return 0;
}

int CChatTextWnd::AppendRaw(std::string_view text, bool lineEnd) {
    if (text.size() > kChatAppendMaxChars) return 0;
    std::string piece(text);
    if (lineEnd) piece += "\r\n";
    const std::uint32_t look = ((effects & kChatEffectBold) ? platform::CFE_BOLD : 0) |
                               ((effects & kChatEffectItalic) ? platform::CFE_ITALIC : 0);
    if (MayAutoScroll()) {
        AppendText(piece, textColour, look);
        ScrollToEnd();
    } else {
        const int first = GetFirstVisibleLine();
        AppendText(piece, textColour, look);
        if (GetFirstVisibleLine() != first) LineScroll(first - GetFirstVisibleLine());
    }
    return int(text.size());
}

void CChatTextWnd::Clear() {
    SetSel(0, -1);
    ReplaceSel("");
}

void CChatTextWnd::SetBackgroundColor(std::uint32_t colour) {
    backgroundColour = colour;
    SetBackgroundColour(false, colour);
}

// Asking also ends an expired pause, as no timer does it: the first call after the 20,000 ms
// clears the tick. noAutoScroll outranks the pause and leaves the tick untouched.
bool CChatTextWnd::MayAutoScroll() {
    if (noAutoScroll) return false;
    if (scrollPauseTick == 0) return true;
    if (!platform::clock::Elapsed(platform::clock::TickCount(), scrollPauseTick, kChatScrollPauseMs))
        return false;
    scrollPauseTick = 0;
    return true;
}

void CChatTextWnd::ScrollStamped() {
    if (GetFirstVisibleLine() + VisibleLineCount() >= GetLineCount()) scrollPauseTick = 0;
}

void CChatTextWnd::OnVScroll(std::uint32_t code) {
    switch (code) {
        case platform::SB_LINEUP:
            LineScroll(-1);
            break;
        case platform::SB_LINEDOWN:
            LineScroll(1);
            break;
        case platform::SB_PAGEUP:
            LineScroll(-VisibleLineCount());
            break;
        case platform::SB_PAGEDOWN:
            LineScroll(VisibleLineCount());
            break;
        case platform::SB_TOP:
            LineScroll(-GetLineCount());
            break;
        case platform::SB_BOTTOM:
            LineScroll(GetLineCount());
            break;
        default:
            break;
    }
}

std::intptr_t CChatTextWnd::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    using namespace platform;
    switch (message) {
        case WM_CREATE: {
            std::intptr_t r = RichEdit::WindowProc(message, wParam, lParam);
            // The colour may have been chosen before the window existed, so the stored one is
            // applied once the base class has handled creation.
            SetBackgroundColour(false, backgroundColour);
            return r;
        }
        case WM_RBUTTONUP:
            if (logToFile) {
                Point at = ClientToScreen(Point{LowSigned(lParam), HighSigned(lParam)});
                ShowChatOptionsMenu(at.x, at.y, this);
            }
            return 0;
        case WM_VSCROLL: {
            std::uint32_t now = clock::TickCount();
            scrollPauseTick = now ? now : 1;
            OnVScroll(std::uint32_t(wParam & 0xFFFF));
            ScrollStamped();
            return 0;
        }
        case WM_MOUSEWHEEL:
        case WM_LBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_KEYDOWN: {
            // The wheel, the strip and the keys scroll inside the control: a move of the first
            // line is the player's scrolling.
            const int before = GetLineCount() > VisibleLineCount() ? GetFirstVisibleLine() : -1;
            std::intptr_t r = RichEdit::WindowProc(message, wParam, lParam);
            // A value of -1 means the text fitted the window before the message, and no pause
            // starts.
            if (before >= 0 && GetFirstVisibleLine() != before) {
                std::uint32_t now = clock::TickCount();
                scrollPauseTick = now ? now : 1;
                ScrollStamped();
            }
            return r;
        }
        default:
            break;
    }
    return RichEdit::WindowProc(message, wParam, lParam);
}

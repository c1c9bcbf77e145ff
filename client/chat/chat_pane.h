#pragma once
// client/chat holds the chat pane and its input, the print operations and speech bubbles, the
// received lines with their incoming filters, and the slash commands.
//
// The chat pane: the lower pane of the main view with the chat log, the one-line input and the
// status strip (experience bar, session name, the world's and the server's home page buttons).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "chat/chat_text_wnd.h"
#include "platform/controls_edit.h"
#include "platform/gdi.h"
#include "platform/window.h"

inline constexpr int kChatControlId = 1332;
inline constexpr int kChatInputLimit = 255;
inline constexpr char kChatInputFullText[] =
    "A chat line holds at most 255 characters: the rest of what you typed or pasted was left out.";
inline constexpr std::size_t kChatWorkChars = 9000;  // the typed line's work buffer
inline constexpr int kXpBarRowHeight = 26;           // bar and status row
inline constexpr int kXpBarHeight = 6;
inline constexpr int kChatInputHeight = 20;
inline constexpr int kHomeButtonWidth = 70;
inline constexpr int kHomeButtonInset = 2;
inline constexpr char kLinkFontFace[] = "MS Sans Serif";
inline constexpr int kLinkFontTenths = 80;
inline constexpr std::uint32_t kChatInputTextColour = 0x00FFFF;
inline constexpr std::uint32_t kChatInputBackground = 0x404040;
inline constexpr char kChatPrefsSection[] = "Chat Preferences";
// The kinds frame message 0x477 carries.
inline constexpr int kPostOpenChat = 0;
inline constexpr int kPostChannelChat = 2;

// The one-line chat input.
class CChatEdit : public platform::Edit {
public:
    // Creates the control with an empty rectangle; false when the window was not created.
    bool Create(platform::Window* parent, int id, std::string_view initialText, std::string_view face,
                int tenthsOfPoint, std::uint32_t textColour, std::uint32_t background, std::uint32_t style);
    // Answers the parent's colour question for edit controls; false for other kinds.
    bool CtlColor(platform::ControlColours& colours, std::uint32_t kind);
    void SetTextColour(std::uint32_t colour);
    std::uint32_t TextColour() const { return textColour_; }
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    platform::Brush brush_;
    platform::Font font_;
    std::uint32_t textColour_ = 0;
    std::uint32_t background_ = 0;
    int id_ = 0;
};

struct XpBarFigures {
    int fill = 0;
    int gain = 0;
    int intensity = 0;
};

class CBottomView : public platform::Window {
public:
    CBottomView();
    ~CBottomView() override;
    const platform::MessageMap& GetMessageMap() const override;

    // Takes the input line and sends it on; the length of the line after clean-up.
    int SubmitChatInput();
    void InvalidateXpBar();
    // The view tick's look at the bar: invalidated only when what it shows has changed.
    void TickXpBar();
    platform::Window* ChatInput() { return &input_; }
    CChatEdit& Input() { return input_; }
    CChatTextWnd& Log() { return log_; }
    bool LaidOut() const { return laidOut_ != 0; }
    platform::Rect XpBarRect() const { return xpBarRect_; }
    platform::Rect InputRect() const { return inputRect_; }

    int OnCreate(platform::CreateStruct* cs);
    void OnDestroy();
    void OnSize(std::uintptr_t type, std::intptr_t size);
    std::intptr_t OnEraseBkgnd() { return 1; }
    void OnPaint();
    void OnLButtonDown(std::uint32_t flags, platform::Point p);
    std::intptr_t OnCtlColorEdit(std::uintptr_t colours, std::intptr_t control);
    // The input refused what did not fit: the player is told once for the line.
    void OnInputFull();

private:
    // Everything the bar and its status row are drawn from.
    struct XpBarLook {
        int laidOut = 0;
        platform::Rect rect;
        int fill = 0, gain = 0, intensity = 0;
        std::string channel;
        bool serverHome = false, worldHome = false;
        friend bool operator==(const XpBarLook&, const XpBarLook&) = default;
    };
    XpBarLook CurrentXpBarLook();
    // The bar's figures at this moment for a bar of the given width, clamped as drawn.
    XpBarFigures CurrentXpBarFigures(int width);
    void DrawXpBar(platform::DeviceContext& dc, const platform::Rect& bar);
    void DrawHomeButton(platform::DeviceContext& dc, const platform::Rect& row, bool right,
                        std::string_view text);
    CChatTextWnd log_;
    CChatEdit input_;
    platform::Rect xpBarRect_;
    platform::Font linkFont_;
    int laidOut_ = 0;
    bool toldInputFull_ = false;
    platform::Rect inputRect_;
    platform::Rect serverHomeRect_;
    platform::Rect worldHomeRect_;
    XpBarLook shownXpBar_;
    bool xpBarShown_ = false;
};

// The chat pane, or null.
CBottomView* ChatPane();
// The chat pane's log when it exists, else null.
CChatTextWnd* ChatLog();
// 1 while the chat pane and its log exist.
int ChatPaneExists();

// Sees each line posted to the frame as message 0x477, with its kind; for harnesses.
std::function<void(int kind, std::string_view line)>& ChatPostTap();

void ResetChatFont();
void SetChatFontName(std::string_view face);
void ApplyChatBackgroundColor();
// The font dialog's record as the chat preferences exchange it.
struct ChatFontRecord {
    bool startFromRecord = false;
    std::string faceName;
    int height = 0;  // negative: character height in pixels
    int weight = 400;
    bool italic = false;
};
// Direction 0 fills the record from the chat preferences; another takes the record back.
void ExchangeChatFont(int direction, ChatFontRecord& record);
void DrawFrameRect(platform::DeviceContext& dc, const platform::Rect& rect, int penWidth,
                   std::uint32_t colour);
// Only http and https addresses are links.
bool IsWebLink(std::string_view text);

// The experience bar's figures for a bar of width W.
// One step of the bar's glow over the figures earned of span (both from the class tables).
XpBarFigures StepXpBar(int width, int experience, int earned, int span, std::uint32_t now);

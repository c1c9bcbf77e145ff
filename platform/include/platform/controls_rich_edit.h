#pragma once
// The rich text control: text in runs of colour, boldness, italics, underline, face and size;
// appending, selection with character formats, line access, scrolling, finding, the clipboard,
// and streaming plain text or the small RTF subset in and out.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls_common.h"

namespace platform {

inline constexpr std::uint32_t CFM_BOLD = 0x00000001;
inline constexpr std::uint32_t CFM_ITALIC = 0x00000002;
inline constexpr std::uint32_t CFM_UNDERLINE = 0x00000004;
inline constexpr std::uint32_t CFM_SIZE = 0x80000000;
inline constexpr std::uint32_t CFM_COLOR = 0x40000000;
inline constexpr std::uint32_t CFM_FACE = 0x20000000;
inline constexpr std::uint32_t CFE_BOLD = 0x0001;
inline constexpr std::uint32_t CFE_ITALIC = 0x0002;
inline constexpr std::uint32_t CFE_UNDERLINE = 0x0004;
inline constexpr std::uint32_t CFE_AUTOCOLOR = 0x40000000;
inline constexpr std::uint32_t SF_TEXT = 0x0001;
inline constexpr std::uint32_t SF_RTF = 0x0002;
inline constexpr std::uint32_t SFF_SELECTION = 0x8000;
inline constexpr std::uint32_t SCF_SELECTION = 0x0001;
inline constexpr std::uint32_t SCF_ALL = 0x0004;
inline constexpr std::uint32_t FR_DOWN = 0x0001;
inline constexpr std::uint32_t FR_WHOLEWORD = 0x0002;
inline constexpr std::uint32_t FR_MATCHCASE = 0x0004;
inline constexpr std::uint32_t ENM_CHANGE = 0x0001;
inline constexpr std::uint32_t ENM_SELCHANGE = 0x00080000;
inline constexpr int kDefaultRichEditLimit = 32767;
inline constexpr std::uint32_t PFM_TABSTOPS = 0x00000010;
inline constexpr int MAX_TAB_STOPS = 32;
inline constexpr int kDefaultTabTwips = 720;  // stops past the set ones, every half inch

// A run's look. height is in twips (1/20 point), as the classic format records it.
struct CharFormat {
    std::uint32_t mask = 0;
    std::uint32_t effects = 0;
    int height = 0;
    Colour colour = 0;
    std::string faceName;
};

// A paragraph's look: its tab stops, rising positions in twips from the left edge.
struct ParaFormat {
    std::uint32_t mask = 0;
    int tabCount = 0;
    std::array<int, MAX_TAB_STOPS> tabs{};
};

class RichEdit : public Control {
public:
    RichEdit();
    // Text stays within the limit: appends beyond it drop the oldest whole lines first (an eighth
    // of the limit at a time).
    void LimitText(int maxChars);
    int GetLimitText() const { return limit_; }
    int GetTextLength() const { return int(text_.size()); }
    std::string GetText() const { return text_; }
    // Appends at the end in the colour (and effects) given, as the chat panes do.
    void AppendText(std::string_view text, Colour colour, std::uint32_t effects = 0);
    void SetSel(int start, int end);  // end -1: the end of the text
    void GetSel(int& start, int& end) const;
    std::string GetSelText() const;
    void ReplaceSel(std::string_view text);
    void HideSelection(bool hide) {
        hideSelection_ = hide;
        Invalidate();
    }
    bool SetSelectionCharFormat(const CharFormat& format);
    bool SetDefaultCharFormat(const CharFormat& format);
    CharFormat GetSelectionCharFormat() const;
    CharFormat GetCharFormatAt(int index) const;
    // The control keeps one set of tab stops for its whole text, whatever the selection; stops
    // that do not rise, are not positive or pass the count are dropped. A TAB moves to the next
    // stop right of where it starts, past the last one to the next multiple of kDefaultTabTwips.
    bool SetParaFormat(const ParaFormat& format);
    ParaFormat GetParaFormat() const;
    Colour SetBackgroundColour(bool useSystem, Colour colour);
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
    void SetEventMask(std::uint32_t mask) { eventMask_ = mask; }
    bool GetModify() const { return modified_; }
    void SetModify(bool modified) { modified_ = modified; }

    // Lines end at '\n' ("\r\n" counts as one end).
    int GetLineCount() const;
    int LineIndex(int line = -1) const;
    int LineFromChar(int index = -1) const;
    int LineLength(int line) const;  // of that line, without its end
    std::string GetLine(int line) const;
    int GetFirstVisibleLine() const;
    void LineScroll(int lines);
    void ScrollToEnd();
    int VisibleLineCount() const;
    // The first match in [start, end) (end -1: the text's end); FR_DOWN off searches backwards
    // from end. -1 when none. Without FR_MATCHCASE letters match in either case.
    int FindText(std::uint32_t flags, int start, int end, std::string_view what) const;

    void Cut();
    void Copy();
    void Paste();
    void Clear();
    // The user's edits (typing, deleting, cutting, pasting) step back and forth as in desktop text
    // controls: Ctrl+Z undoes one (a run of typing is one), Ctrl+Y redoes it. Text set or loaded
    // by the program starts afresh.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }

    // Streams: plain text (Windows-1252) or RTF with \b \i \ul \cf, \fs, a colour table and
    // \par / \line / \tab and \'hh escapes; anything else is skipped. SFF_SELECTION replaces or
    // reads only the selection.
    std::string StreamOut(std::uint32_t format) const;
    void StreamIn(std::uint32_t format, std::string_view data);

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    struct Run {
        int length = 0;
        std::uint32_t effects = 0;
        Colour colour = 0;
        int height = 0;    // twips; 0: the control's font
        std::string face;  // empty: the control's font
        friend bool operator==(const Run&, const Run&) = default;
    };
    const std::vector<Run>& Runs() const { return runs_; }

protected:
    std::uint32_t DialogCode() const override;

private:
    void InsertAt(int pos, std::string_view text, const Run& look);
    void EraseRange(int start, int end);
    void ApplyFormat(int start, int end, const CharFormat& format);
    void Normalise();
    void TrimToLimit();
    void Changed();
    void OnChar(unsigned char c);
    void OnKey(std::uint32_t vk);
    int PointToIndex(Point p);
    void ScrollCaretIntoView();
    void Paint() override;
    Run LookAt(int index) const;
    void RebuildLines();
    int LineHeight() const;
    bool Wraps() const;
    bool HasStrip() const;  // WS_VSCROLL and more lines than fit: the scroll bar shows
    Font FontOf(const Run& look) const;
    int NextTabStop(int x) const;  // pixels from the text's left edge
    struct LineLayout {
        int rows = 1;
        int endX = 0;
    };
    // Lays one line out in rows (wrapped at words to the control's width unless it scrolls
    // sideways); place gets each piece with its x, width and row. Pieces split at the selection
    // a..b; a TAB is a piece of its own, drawn as space up to its stop.
    using PiecePlacer =
        std::function<void(std::string_view piece, const Run& look, int x, int width, int row, int pos)>;
    LineLayout LayoutLine(DeviceContext& dc, int line, const std::vector<int>& runStarts, int a, int b,
                          const PiecePlacer& place) const;
    std::vector<int> RunStarts() const;
    void ResolveScroll() const;
    std::string text_;
    std::vector<Run> runs_;
    std::vector<int> lineStarts_{0};
    Run defaultLook_;
    std::vector<int> tabStops_;  // twips
    int limit_ = kDefaultRichEditLimit;
    int selStart_ = 0;
    int selEnd_ = 0;
    mutable int firstLine_ = 0;
    mutable bool pendingEnd_ = false;
    bool following_ = true;  // appends keep the end in view until the user scrolls away
    Colour background_;
    std::uint32_t eventMask_ = 0;
    bool hideSelection_ = false;
    bool modified_ = false;
    bool dragging_ = false;
    int stripDrag_ = -1;
    mutable int lineHeight_ = 0;
    mutable Font measuredFont_;
    struct Snapshot {
        std::string text;
        std::vector<Run> runs;
        int selStart = 0, selEnd = 0;
    };
    // Before a user's edit; a typed character joins the run of typing before it.
    void RecordUndo(bool typing);
    void ForgetUndo();
    Snapshot Now() const;
    void Restore(Snapshot s);
    std::vector<Snapshot> undo_, redo_;
    bool typingRun_ = false;
};

}  // namespace platform

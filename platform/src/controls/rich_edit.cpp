// The rich text control: text and runs, editing, lines, finding and painting.
#include <algorithm>
#include <cctype>

#include "controls/mouse_wheel.h"
#include "controls/scroll_strip.h"
#include "controls/text_editing.h"
#include "platform/controls_rich_edit.h"
#include "platform/input.h"
#include "platform/window_dc.h"

namespace platform {

namespace {
// Keeps the text as one string, with a list of runs whose lengths together cover it and a table of
// where its lines start. InsertAt and EraseRange change all three together; typing, pasting and
// deleting reach them through ReplaceSel, and log output through AppendText. Commands that can be
// undone save a full snapshot before they edit. Scrolling to the end is merely noted and settled
// by ResolveScroll, which has to run before firstLine_ is relied on. Painting, hit testing and the
// search for the last page share LayoutLine, so they agree on where text falls.
constexpr int kMargin = 2;
constexpr int kTwipsPerPoint = 20;
constexpr int kTrimSlice = 8;
constexpr int kTwipsPerInch = 1440;

// Multiplies in 64 bits so that large measures do not overflow, then drops the fraction. At 96
// pixels per inch, 720 twips become 48 pixels.
int TwipsToPixels(int twips) {
    return int((long long)twips * kLogicalPixelsPerInch / kTwipsPerInch);
}

// Compares everything but the length, which is what decides whether two neighbouring runs can
// become one.
bool SameLook(const RichEdit::Run& a, const RichEdit::Run& b) {
    return a.effects == b.effects && a.colour == b.colour && a.height == b.height && a.face == b.face;
}
}  // namespace

RichEdit::RichEdit() {
    defaultLook_.colour = SystemColour(kColorWindowText);
    background_ = SystemColour(kColorWindow);
}

void RichEdit::LimitText(int maxChars) {
    // Zero or a negative number selects the default limit; it does not mean unlimited. Text
    // already over the new limit is cut straight away.
    limit_ = maxChars > 0 ? maxChars : kDefaultRichEditLimit;
    TrimToLimit();
}

std::uint32_t RichEdit::DialogCode() const {
    std::uint32_t code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    // Without both styles a dialog keeps keys such as Enter for itself, for example to press its
    // default button.
    if ((GetStyle() & ES_MULTILINE) && (GetStyle() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
    return code;
}

// Finds the run by adding up lengths. An index at or past the end gets the last run's look, and a
// control without runs gives the default look. The copy still carries the run's length, so callers
// that insert with it have to set their own.
RichEdit::Run RichEdit::LookAt(int index) const {
    int pos = 0;
    for (const Run& r : runs_) {
        if (index < pos + r.length) return r;
        pos += r.length;
    }
    return runs_.empty() ? defaultLook_ : runs_.back();
}

void RichEdit::RebuildLines() {
    lineStarts_.assign(1, 0);
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (text_[i] == '\n') lineStarts_.push_back(int(i + 1));
}

// Restores the rule that runs are non-empty and that neighbours differ in look. The editing
// methods rely on it to clear away the empty pieces that splitting and erasing leave behind.
void RichEdit::Normalise() {
    std::vector<Run> merged;
    merged.reserve(runs_.size());
    for (Run& r : runs_) {
        if (r.length <= 0) continue;
        if (!merged.empty() && SameLook(merged.back(), r))
            merged.back().length += r.length;
        else
            merged.push_back(std::move(r));
    }
    runs_ = std::move(merged);
}

void RichEdit::InsertAt(int pos, std::string_view text, const Run& look) {
    if (text.empty()) return;
    pos = std::clamp(pos, 0, int(text_.size()));
    // Has to be worked out before the insertion changes the text's size.
    const bool atEnd = pos == int(text_.size());
    text_.insert(std::size_t(pos), text);
    Run add = look;
    add.length = int(text.size());
    if (atEnd) {
        // The common case (logs): extend or add the last run, lines by scanning only the new text.
        if (!runs_.empty() && SameLook(runs_.back(), add))
            runs_.back().length += add.length;
        else
            runs_.push_back(add);
        // Line starts are positions in the whole text: appending "x\ny" at 10 adds 12.
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') lineStarts_.push_back(pos + int(i) + 1);
        return;
    }
    int at = 0;
    std::size_t k = 0;
    for (; k < runs_.size(); ++k) {
        // On a border between two runs this picks the earlier one, whose tail then has length 0
        // and is dropped by Normalise. With runs of 3 and 4 characters, position 5 splits the
        // second into 2 and 2 around the new text.
        if (pos <= at + runs_[k].length) break;
        at += runs_[k].length;
    }
    if (k == runs_.size()) {
        runs_.push_back(add);
    } else {
        Run& r = runs_[k];
        const int inside = pos - at;
        // The tail is copied and r shortened before the insert, because inserting into the vector
        // can invalidate the reference r.
        Run tail = r;
        tail.length = r.length - inside;
        r.length = inside;
        runs_.insert(runs_.begin() + long(k) + 1, {add, tail});
    }
    Normalise();
    RebuildLines();
}

// Clamps both ends, and a range that runs backwards erases nothing. Selection and scroll position
// are not adjusted here, so callers have to do that.
void RichEdit::EraseRange(int start, int end) {
    start = std::clamp(start, 0, int(text_.size()));
    end = std::clamp(end, start, int(text_.size()));
    if (start == end) return;
    text_.erase(std::size_t(start), std::size_t(end - start));
    int at = 0;
    for (Run& r : runs_) {
        const int rs = at, re = at + r.length;
        at = re;
        // The overlap of the run with the erased range: a run covering 5 to 10 loses 2 characters
        // when 3 to 7 goes. Both ends come from the lengths before any cut, so later runs are
        // still measured in old positions.
        const int cut = std::max(0, std::min(re, end) - std::max(rs, start));
        r.length -= cut;
    }
    Normalise();
    RebuildLines();
}

// Changes looks without touching the text, so the line table stays valid. A run that straddles the
// range is split into up to three: formatting 4 to 6 in a run of 10 gives pieces of 4, 2 and 4.
// Attributes missing from the mask keep their value in each piece.
void RichEdit::ApplyFormat(int start, int end, const CharFormat& f) {
    if (start >= end) return;
    std::vector<Run> out;
    int at = 0;
    auto apply = [&](Run r) {
        if (f.mask & CFM_BOLD) r.effects = (r.effects & ~CFE_BOLD) | (f.effects & CFE_BOLD);
        if (f.mask & CFM_ITALIC) r.effects = (r.effects & ~CFE_ITALIC) | (f.effects & CFE_ITALIC);
        if (f.mask & CFM_UNDERLINE) r.effects = (r.effects & ~CFE_UNDERLINE) | (f.effects & CFE_UNDERLINE);
        if (f.mask & CFM_COLOR)
            r.colour = (f.effects & CFE_AUTOCOLOR) ? SystemColour(kColorWindowText) : f.colour;
        if (f.mask & CFM_SIZE) r.height = f.height;
        if (f.mask & CFM_FACE) r.face = f.faceName;
        return r;
    };
    for (const Run& r : runs_) {
        const int rs = at, re = at + r.length;
        at = re;
        const int a = std::max(rs, start), b = std::min(re, end);
        if (a >= b) {
            out.push_back(r);
            continue;
        }
        if (a > rs) out.push_back(Run{a - rs, r.effects, r.colour, r.height, r.face});
        Run mid = apply(r);
        mid.length = b - a;
        out.push_back(mid);
        if (re > b) out.push_back(Run{re - b, r.effects, r.colour, r.height, r.face});
    }
    runs_ = std::move(out);
    Normalise();
    Invalidate();
}

void RichEdit::TrimToLimit() {
    if (int(text_.size()) <= limit_) return;
    // Whole oldest lines go first, so the log keeps its newest lines intact; a slice of the limit
    // goes at once so that a log at its limit does not move its whole text on every line.
    int excess = int(text_.size()) - limit_ + limit_ / kTrimSlice;
    // The line starts are in rising order, so this finds the first line beginning at or after the
    // excess. With a limit of 800 and 810 characters, the excess is 10 + 100 = 110; if the next
    // line starts at 118, that many characters go and 692 remain.
    auto it = std::lower_bound(lineStarts_.begin(), lineStarts_.end(), excess);
    int cut = it != lineStarts_.end() ? *it : int(text_.size());
    if (cut > int(text_.size())) cut = int(text_.size());
    // Counts the lines that vanish. It must be read before EraseRange, which rebuilds the table
    // and leaves the iterator invalid.
    const int removedLines = int(it - lineStarts_.begin());
    EraseRange(0, cut);
    if (int(text_.size()) > limit_) EraseRange(0, int(text_.size()) - limit_);
    // Shifts the selection and first line so they stay with the same text; positions inside the
    // removed part move to 0.
    selStart_ = std::max(0, selStart_ - cut);
    selEnd_ = std::max(0, selEnd_ - cut);
    firstLine_ = std::max(0, firstLine_ - removedLines);
}

void RichEdit::Changed() {
    modified_ = true;
    Invalidate();
    // The parent gets EN_CHANGE only after asking for it through the event mask.
    if (eventMask_ & ENM_CHANGE) NotifyParent(EN_CHANGE);
}

void RichEdit::AppendText(std::string_view text, Colour colour, std::uint32_t effects) {
    // Restoring an older snapshot would throw away the appended text, so the history is emptied
    // first.
    ForgetUndo();
    Run look = defaultLook_;
    look.colour = colour;
    look.effects = effects;
    const bool follow = following_;
    InsertAt(int(text_.size()), text, look);
    TrimToLimit();
    // A reader who has scrolled back stays in place; the view moves along when it was already
    // following the end.
    if (follow) ScrollToEnd();
    Changed();
}

void RichEdit::SetSel(int start, int end) {
    const int n = int(text_.size());
    // A negative or too large end means the end of the text, and a negative start collapses onto
    // the end. So (0, -1) selects everything and (-1, -1) puts the caret after the last character.
    if (end < 0 || end > n) end = n;
    if (start < 0) start = end;
    selStart_ = std::clamp(start, 0, n);
    selEnd_ = std::clamp(end, 0, n);
    ScrollCaretIntoView();
    Invalidate();
    if (eventMask_ & ENM_SELCHANGE) {
        NotifyHeader h;
        SendNotify(h, EN_SELCHANGE);
    }
}

// selStart_ is the anchor and selEnd_ the caret, which may lie before it after a backward
// selection. Code that needs an ordered range goes through here.
void RichEdit::GetSel(int& start, int& end) const {
    start = std::min(selStart_, selEnd_);
    end = std::max(selStart_, selEnd_);
}

std::string RichEdit::GetSelText() const {
    int a, b;
    GetSel(a, b);
    return text_.substr(std::size_t(a), std::size_t(b - a));
}

// The common path for edits by the user. It neither records undo nor checks for read-only, so the
// commands calling it do both first.
void RichEdit::ReplaceSel(std::string_view text) {
    int a, b;
    GetSel(a, b);
    // New text takes the look of the character before it, or of the first character at position 0.
    // This has to be read before the erasure, which can remove that run.
    Run look = a < int(text_.size()) || a == 0 ? LookAt(a > 0 ? a - 1 : 0) : LookAt(a - 1);
    if (text_.empty()) look = defaultLook_;
    EraseRange(a, b);
    std::string add(text);
    // Measured after the erasure, so replaced characters make room: with a limit of 10 and 9
    // characters of which 2 are selected, 3 new ones fit. The rest of the insertion is dropped.
    const int room = limit_ - int(text_.size());
    if (int(add.size()) > room) add.resize(std::size_t(std::max(0, room)));
    InsertAt(a, add, look);
    selStart_ = selEnd_ = a + int(add.size());
    ScrollCaretIntoView();
    Changed();
}

bool RichEdit::SetSelectionCharFormat(const CharFormat& format) {
    int a, b;
    GetSel(a, b);
    if (a == b) {
        // An empty selection sets the look of what is typed next at the end.
        CharFormat f = format;
        // Formats a temporary character at the end, to reuse the mask rules of ApplyFormat, and
        // then reads the look it ended up with.
        Run probe = defaultLook_;
        runs_.push_back(probe);
        runs_.back().length = 1;
        text_.push_back(' ');
        ApplyFormat(int(text_.size()) - 1, int(text_.size()), f);
        Run applied = LookAt(int(text_.size()) - 1);
        text_.pop_back();
        // ApplyFormat may have merged the temporary character into the run before it, so one is
        // taken off the last run's length; removing the whole run could lose real text.
        runs_.back().length -= 1;
        Normalise();
        if (a == int(text_.size()))
            defaultLook_ = Run{0, applied.effects, applied.colour, applied.height, applied.face};
        return true;
    }
    ApplyFormat(a, b, format);
    return true;
}

// Affects text added later through AppendText, WM_SETTEXT or typing into an empty control;
// existing runs keep their look.
bool RichEdit::SetDefaultCharFormat(const CharFormat& format) {
    if (format.mask & CFM_COLOR) defaultLook_.colour = format.colour;
    if (format.mask & CFM_BOLD)
        defaultLook_.effects = (defaultLook_.effects & ~CFE_BOLD) | (format.effects & CFE_BOLD);
    if (format.mask & CFM_ITALIC)
        defaultLook_.effects = (defaultLook_.effects & ~CFE_ITALIC) | (format.effects & CFE_ITALIC);
    if (format.mask & CFM_UNDERLINE)
        defaultLook_.effects = (defaultLook_.effects & ~CFE_UNDERLINE) | (format.effects & CFE_UNDERLINE);
    if (format.mask & CFM_SIZE) defaultLook_.height = format.height;
    if (format.mask & CFM_FACE) defaultLook_.face = format.faceName;
    Invalidate();
    return true;
}

CharFormat RichEdit::GetCharFormatAt(int index) const {
    Run r = text_.empty() ? defaultLook_ : LookAt(std::clamp(index, 0, int(text_.size()) - 1));
    CharFormat f;
    f.mask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_SIZE | CFM_FACE;
    f.effects = r.effects;
    f.colour = r.colour;
    // A height of 0 in a run stands for the control's own font, whose negative pixel height is
    // turned into twips. At 96 pixels per inch, -16 gives 16 * 20 * 72 / 96 = 240.
    f.height = r.height ? r.height : -GetFont().height * kTwipsPerPoint * 72 / kLogicalPixelsPerInch;
    f.faceName = r.face.empty() ? GetFont().faceName : r.face;
    return f;
}

bool RichEdit::SetParaFormat(const ParaFormat& format) {
    if (!(format.mask & PFM_TABSTOPS)) return true;
    tabStops_.clear();
    const int count = std::clamp(format.tabCount, 0, MAX_TAB_STOPS);
    for (int i = 0; i < count; ++i) {
        const int stop = format.tabs[std::size_t(i)];
        // Keeps only positive stops in rising order, which NextTabStop depends on: 720, 500, 1440
        // becomes 720, 1440.
        if (stop > 0 && (tabStops_.empty() || stop > tabStops_.back())) tabStops_.push_back(stop);
    }
    Invalidate();
    return true;
}

ParaFormat RichEdit::GetParaFormat() const {
    ParaFormat f;
    f.mask = PFM_TABSTOPS;
    f.tabCount = int(tabStops_.size());
    std::copy(tabStops_.begin(), tabStops_.end(), f.tabs.begin());
    return f;
}

// Returns a position strictly beyond x, so a TAB has some width even when it starts on a stop.
// Past the last stop set, an even grid takes over: with a step of 48, both 48 and 50 lead to 96.
int RichEdit::NextTabStop(int x) const {
    for (int stop : tabStops_) {
        const int px = TwipsToPixels(stop);
        if (px > x) return px;
    }
    const int step = std::max(1, TwipsToPixels(kDefaultTabTwips));
    return (x / step + 1) * step;
}

// Describes the first selected character; a selection of mixed looks is not marked as such.
CharFormat RichEdit::GetSelectionCharFormat() const {
    int a, b;
    GetSel(a, b);
    return GetCharFormatAt(a);
}

Colour RichEdit::SetBackgroundColour(bool useSystem, Colour colour) {
    Colour old = background_;
    background_ = useSystem ? SystemColour(kColorWindow) : colour;
    Invalidate();
    return old;
}

void RichEdit::SetReadOnly(bool readOnly) {
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
}

int RichEdit::GetLineCount() const {
    return int(lineStarts_.size());
}

int RichEdit::LineIndex(int line) const {
    // A negative line means the one holding the caret, and a line past the end gives -1.
    if (line < 0) line = LineFromChar(-1);
    return line < GetLineCount() ? lineStarts_[std::size_t(line)] : -1;
}

int RichEdit::LineFromChar(int index) const {
    if (index < 0) index = selEnd_;
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), index);
    return int(it - lineStarts_.begin()) - 1;
}

int RichEdit::LineLength(int line) const {
    if (line < 0 || line >= GetLineCount()) return 0;
    int s = lineStarts_[std::size_t(line)];
    // The next line's start less one excludes the '\n', and a '\r' before it is dropped as well:
    // the first line of "ab\r\ncd" has length 2.
    int e = line + 1 < GetLineCount() ? lineStarts_[std::size_t(line) + 1] - 1 : int(text_.size());
    if (e > s && text_[std::size_t(e) - 1] == '\r') --e;
    return e - s;
}

std::string RichEdit::GetLine(int line) const {
    if (line < 0 || line >= GetLineCount()) return {};
    return text_.substr(std::size_t(lineStarts_[std::size_t(line)]), std::size_t(LineLength(line)));
}

int RichEdit::LineHeight() const {
    // Measures again only when the font has changed since the last time. The result is at least 1,
    // because VisibleLineCount divides by it.
    if (!(measuredFont_ == GetFont()) || lineHeight_ == 0) {
        MemoryDeviceContext dc;
        dc.SelectFont(GetFont());
        lineHeight_ = std::max(1, dc.GetTextMetrics().height);
        measuredFont_ = GetFont();
    }
    return lineHeight_;
}

bool RichEdit::HasStrip() const {
    return (GetStyle() & WS_VSCROLL) && GetLineCount() > VisibleLineCount();
}

int RichEdit::VisibleLineCount() const {
    return std::max(1, (GetClientRect().Height() - 2 * kMargin) / LineHeight());
}

void RichEdit::LineScroll(int lines) {
    // A pending jump to the end has to be settled first, or the next paint would carry it out and
    // undo this scroll.
    ResolveScroll();
    firstLine_ = std::clamp(firstLine_ + lines, 0, std::max(0, GetLineCount() - 1));
    following_ = firstLine_ + VisibleLineCount() >= GetLineCount();
    Invalidate();
    NotifyParent(EN_VSCROLL);
}

void RichEdit::ScrollToEnd() {
    // Resolved when it matters (painting, the first visible line), so a log that appends many
    // lines between paints lays out its end once.
    pendingEnd_ = true;
    following_ = true;
    Invalidate();
}

void RichEdit::ScrollCaretIntoView() {
    ResolveScroll();
    int line = LineFromChar(selEnd_);
    if (line < firstLine_) firstLine_ = line;
    if (line >= firstLine_ + VisibleLineCount()) firstLine_ = line - VisibleLineCount() + 1;
}

// Returns the start of the match or -1. The two bounds may come in either order; the direction
// comes from FR_DOWN. A match has to lie wholly between them.
int RichEdit::FindText(std::uint32_t flags, int start, int end, std::string_view what) const {
    const int n = int(text_.size());
    if (what.empty()) return -1;
    if (end < 0 || end > n) end = n;
    start = std::clamp(start, 0, n);
    const bool matchCase = (flags & FR_MATCHCASE) != 0;
    auto same = [&](char a, char b) {
        return matchCase ? a == b
                         : std::tolower(static_cast<unsigned char>(a)) ==
                               std::tolower(static_cast<unsigned char>(b));
    };
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    auto matchesAt = [&](int i) {
        if (i < 0 || i + int(what.size()) > n) return false;
        for (std::size_t k = 0; k < what.size(); ++k)
            if (!same(text_[std::size_t(i) + k], what[k])) return false;
        // The neighbouring characters are checked in the whole text, so a word cut by the search
        // bounds does not count as whole.
        if (flags & FR_WHOLEWORD) {
            if (i > 0 && isWord(text_[std::size_t(i) - 1])) return false;
            std::size_t after = std::size_t(i) + what.size();
            if (after < text_.size() && isWord(text_[after])) return false;
        }
        return true;
    };
    const int lo = std::min(start, end), hi = std::max(start, end);
    if (flags & FR_DOWN) {
        for (int i = lo; i + int(what.size()) <= hi; ++i)
            if (matchesAt(i)) return i;
    } else {
        // Starts at the last place where the match still ends within the range, so the hit nearest
        // the upper bound wins. A search text longer than the range starts below lo and the loop
        // does not run.
        for (int i = hi - int(what.size()); i >= lo; --i)
            if (matchesAt(i)) return i;
    }
    return -1;
}

void RichEdit::Copy() {
    const std::string s = GetSelText();
    // An empty selection leaves the clipboard's present content alone.
    if (!s.empty()) SetClipboardText(s);
}

void RichEdit::Cut() {
    if (IsReadOnly()) return;
    Copy();
    Clear();
}

void RichEdit::Clear() {
    if (IsReadOnly()) return;
    int a, b;
    GetSel(a, b);
    if (a >= b) return;
    // The snapshot must be taken before the edit, since it is the state that Undo returns to.
    RecordUndo(false);
    ReplaceSel("");
}

void RichEdit::Paste() {
    if (IsReadOnly()) return;
    std::string s = GetClipboardText();
    // A single-line control has no place for line breaks, so "a\r\nb" is pasted as "ab".
    if (!(GetStyle() & ES_MULTILINE))
        s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }), s.end());
    if (s.empty()) return;
    RecordUndo(false);
    ReplaceSel(s);
}

RichEdit::Snapshot RichEdit::Now() const {
    return Snapshot{text_, runs_, selStart_, selEnd_};
}

void RichEdit::RecordUndo(bool typing) {
    constexpr std::size_t kUndoSteps = 100;
    // Characters typed in a row share the snapshot taken before the first of them, so typing "abc"
    // is undone in one step. Other edits, caret moves and an undo itself end the row.
    const bool joins = typing && typingRun_ && !undo_.empty();
    typingRun_ = typing;
    // A new edit makes the undone states unreachable, even when it joins the current typing step.
    redo_.clear();
    if (joins) return;
    if (undo_.size() == kUndoSteps) undo_.erase(undo_.begin());
    undo_.push_back(Now());
}

void RichEdit::ForgetUndo() {
    undo_.clear();
    redo_.clear();
    typingRun_ = false;
}

void RichEdit::Restore(Snapshot s) {
    text_ = std::move(s.text);
    runs_ = std::move(s.runs);
    // Snapshots do not hold the line table, so it is derived again from the restored text before
    // the caret's line is looked up.
    RebuildLines();
    const int n = int(text_.size());
    selStart_ = std::clamp(s.selStart, 0, n);
    selEnd_ = std::clamp(s.selEnd, 0, n);
    typingRun_ = false;
    ScrollCaretIntoView();
    Changed();
}

bool RichEdit::Undo() {
    if (undo_.empty() || IsReadOnly()) return false;
    // Pushed directly and not through RecordUndo, which would clear the redo list. Redo does the
    // same in the other direction.
    redo_.push_back(Now());
    Snapshot s = std::move(undo_.back());
    undo_.pop_back();
    Restore(std::move(s));
    return true;
}

bool RichEdit::Redo() {
    if (redo_.empty() || IsReadOnly()) return false;
    undo_.push_back(Now());
    Snapshot s = std::move(redo_.back());
    redo_.pop_back();
    Restore(std::move(s));
    return true;
}

void RichEdit::OnChar(unsigned char c) {
    // Shortcuts arrive as control characters, so they have to be handled before the filter below
    // discards codes under 32.
    if (controls::ClipboardShortcut(*this, c)) return;
    if (c == controls::kCtrlZ) {
        Undo();
        return;
    }
    if (c == controls::kCtrlY) {
        Redo();
        return;
    }
    if (IsReadOnly()) return;
    if (c == VK_BACK) {
        int a, b;
        GetSel(a, b);
        // With nothing selected, the selection is stretched over the character before the caret,
        // and the ordinary replacement then removes it.
        if (a == b && a > 0) selStart_ = a - 1;
        if (selStart_ == selEnd_) return;
        RecordUndo(false);
        ReplaceSel("");
        return;
    }
    if (c == '\r') {
        if (!(GetStyle() & ES_MULTILINE)) return;
        RecordUndo(false);
        ReplaceSel("\r\n");
        return;
    }
    if (c < 32 && c != '\t') return;
    int a, b;
    GetSel(a, b);
    // Typing over a selection starts a step of its own.
    RecordUndo(a == b);
    char s[1] = {char(c)};
    ReplaceSel(std::string_view(s, 1));
}

void RichEdit::OnKey(std::uint32_t vk) {
    const int n = int(text_.size());
    // A negative result from GetKeyState means the key is held down.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    int caret = selEnd_;
    int line = LineFromChar(caret);
    switch (vk) {
        case VK_LEFT:
            caret = std::max(0, caret - 1);
            break;
        case VK_RIGHT:
            caret = std::min(n, caret + 1);
            break;
        case VK_HOME:
            caret = GetKeyState(VK_CONTROL) < 0 ? 0 : LineIndex(line);
            break;
        case VK_END:
            caret = GetKeyState(VK_CONTROL) < 0 ? n : LineIndex(line) + LineLength(line);
            break;
        case VK_UP:
        case VK_DOWN: {
            int target = line + (vk == VK_UP ? -1 : 1);
            if (target < 0 || target >= GetLineCount()) return;
            // Keeps the column, counted in characters, but no further than the target line's end:
            // column 12 above a line of 5 characters lands after its last one.
            caret = LineIndex(target) + std::min(caret - LineIndex(line), LineLength(target));
            break;
        }
        case VK_PRIOR:
            // The page keys scroll the view and leave the caret and selection where they are.
            LineScroll(-VisibleLineCount());
            return;
        case VK_NEXT:
            LineScroll(VisibleLineCount());
            return;
        case VK_DELETE:
            if (IsReadOnly()) return;
            if (selStart_ == selEnd_ && selEnd_ < n) selEnd_ = selEnd_ + 1;
            if (selStart_ == selEnd_) return;
            RecordUndo(false);
            ReplaceSel("");
            return;
        default:
            return;
    }
    // The caret moved: the next character typed begins a step of its own.
    typingRun_ = false;
    selEnd_ = caret;
    // With Shift held the anchor stays put, so the selection grows or shrinks with the caret.
    if (!shift) selStart_ = caret;
    ScrollCaretIntoView();
    Invalidate();
}

int RichEdit::PointToIndex(Point p) {
    ClientDc dc(*this);
    dc.SelectFont(GetFont());
    const int h = std::max(1, dc.GetTextMetrics().height);
    int line = std::clamp(firstLine_ + (p.y - kMargin) / h, 0, GetLineCount() - 1);
    // Walk the line's first row piece by piece, so runs of other fonts and TABs map right.
    const int px = p.x - kMargin;
    // The answer for a point to the right of all the pieces, and for an empty line, which has
    // none.
    int index = LineIndex(line) + LineLength(line);
    bool found = false;
    LayoutLine(dc, line, RunStarts(), -1, -1,
               [&](std::string_view piece, const Run& look, int x, int w, int row, int pos) {
                   // Takes the first piece whose right edge lies beyond the point; a point in the
                   // left margin therefore falls to the line's first piece.
                   if (found || row != 0 || px >= x + w) return;
                   found = true;
                   if (piece == "\t") {
                       // A TAB is one character however wide it is drawn, so the half that was hit
                       // decides between before and after it.
                       index = pos + (px >= x + w / 2 ? 1 : 0);
                       return;
                   }
                   dc.SelectFont(FontOf(look));
                   index = pos + controls::CaretColumnAt(dc, piece, px - x);
               });
    return index;
}

std::intptr_t RichEdit::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (controls::ClipboardMessage(*this, message)) return 0;
    if (auto answer = PaintMessage(message, true)) return *answer;
    switch (message) {
        case WM_CHAR:
            OnChar(static_cast<unsigned char>(wParam));
            return 0;
        case WM_KEYDOWN:
            OnKey(std::uint32_t(wParam));
            return 0;
        case WM_UNDO:
            return Undo();
        case WM_SETTEXT: {
            const char* s = lParam ? reinterpret_cast<const char*>(lParam) : "";
            text_.clear();
            runs_.clear();
            lineStarts_.assign(1, 0);
            selStart_ = selEnd_ = firstLine_ = 0;
            ForgetUndo();
            InsertAt(0, s, defaultLook_);
            TrimToLimit();
            Window::WindowProc(WM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(""));
            Changed();
            // Must follow Changed, which sets the flag: text set from outside starts as
            // unmodified.
            modified_ = false;
            return 1;
        }
        case WM_GETTEXTLENGTH:
            return std::intptr_t(text_.size());
        case WM_GETTEXT: {
            auto* out = reinterpret_cast<char*>(lParam);
            if (!out || wParam == 0) return 0;
            // wParam counts the buffer including its terminating zero: a size of 5 takes 4
            // characters of a longer text and returns 4.
            std::size_t n = std::min<std::size_t>(text_.size(), wParam - 1);
            std::copy_n(text_.data(), n, out);
            out[n] = 0;
            return std::intptr_t(n);
        }
        case EM_SETBKGNDCOLOR:
            return std::intptr_t(SetBackgroundColour(wParam != 0, Colour(lParam)));
        case WM_LBUTTONDOWN: {
            Control::WindowProc(message, wParam, lParam);
            const Point p{LowSigned(lParam), HighSigned(lParam)};
            if (HasStrip() && ScrollStrip::Area(GetClientRect()).Contains(p)) {
                // firstLine_ is read directly below, so a pending jump to the end has to be
                // settled by now.
                ResolveScroll();
                const Rect area = ScrollStrip::Area(GetClientRect());
                int first = firstLine_;
                if (!ScrollStrip::Press(*this, area, p, first, VisibleLineCount(), GetLineCount(),
                                        stripDrag_))
                    LineScroll(first - firstLine_);
                return 0;
            }
            int i = PointToIndex(p);
            selEnd_ = i;
            if (!(wParam & MK_SHIFT)) selStart_ = i;
            typingRun_ = false;
            dragging_ = true;
            SetCapture();
            Invalidate();
            return 0;
        }
        case WM_MOUSEMOVE:
            // A drag on the strip comes before selecting text. LineScroll takes a distance, so the
            // line to show is turned into a difference.
            if (stripDrag_ >= 0) {
                const int first =
                    ScrollStrip::Drag(ScrollStrip::Area(GetClientRect()), HighSigned(lParam) - stripDrag_,
                                      VisibleLineCount(), GetLineCount());
                LineScroll(first - firstLine_);
                return 0;
            }
            if (dragging_) {
                selEnd_ = PointToIndex(Point{LowSigned(lParam), HighSigned(lParam)});
                Invalidate();
            }
            return 0;
        case WM_LBUTTONUP:
            ScrollStrip::Release(stripDrag_);
            if (dragging_) {
                dragging_ = false;
                ReleaseCapture();
            }
            return 0;
        case WM_MOUSEWHEEL:
            LineScroll(controls::WheelRows(wParam));
            return 0;
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

// A control that can scroll sideways keeps its lines unbroken.
bool RichEdit::Wraps() const {
    const std::uint32_t style = GetStyle();
    return (style & ES_MULTILINE) && !(style & (WS_HSCROLL | ES_AUTOHSCROLL));
}

Font RichEdit::FontOf(const Run& look) const {
    Font font = GetFont();
    if (!look.face.empty()) font.faceName = look.face;
    // Turns twips into the negative pixel height a font uses, the inverse of GetCharFormatAt: 240
    // twips at 96 pixels per inch give -16.
    if (look.height) font.height = -(look.height * kLogicalPixelsPerInch) / (72 * kTwipsPerPoint);
    // Weight, italic and underline come from the run alone, so a bold control font does not make
    // plain runs bold, while an empty face or a zero height falls back to that font.
    font.weight = (look.effects & CFE_BOLD) ? kFontWeightBold : kFontWeightNormal;
    font.italic = (look.effects & CFE_ITALIC) != 0;
    font.underline = (look.effects & CFE_UNDERLINE) != 0;
    return font;
}

// Cuts one line into pieces that share a look and reports each with its position to place, which
// may be empty when only the row count is wanted. runStarts must come from RunStarts after the
// latest change to the runs. Passing -1 for a and b means no selection.
RichEdit::LineLayout RichEdit::LayoutLine(DeviceContext& dc, int line, const std::vector<int>& runStarts,
                                          int a, int b, const PiecePlacer& place) const {
    const int width = GetClientRect().Width() - 2 * kMargin - (HasStrip() ? kScrollBarSize : 0);
    const bool wrap = Wraps() && width > 0;
    const int s = LineIndex(line);
    const int e = s + LineLength(line);
    // Finds the run containing the line's first character: the last one starting at or before it.
    std::size_t k = std::size_t(std::upper_bound(runStarts.begin(), runStarts.end(), s) - runStarts.begin());
    k = k > 0 ? k - 1 : 0;
    LineLayout out;
    int x = 0;
    int pos = s;
    while (pos < e) {
        const Run& look = k < runs_.size() ? runs_[k] : defaultLook_;
        const int runEnd = k < runs_.size() ? runStarts[k] + runs_[k].length : e;
        int pieceEnd = std::min(e, runEnd);
        // Split at the selection's edges so the highlight is exact, and after each word when wrapping.
        if (a > pos && a < pieceEnd) pieceEnd = a;
        if (b > pos && b < pieceEnd) pieceEnd = b;
        // A TAB forms a piece of its own because its width depends on where it starts.
        const bool tab = text_[std::size_t(pos)] == '\t';
        if (tab) {
            pieceEnd = pos + 1;
        } else {
            const std::size_t nextTab = text_.find('\t', std::size_t(pos));
            if (nextTab != std::string::npos && int(nextTab) < pieceEnd) pieceEnd = int(nextTab);
        }
        if (wrap && !tab) {
            // A piece takes leading spaces, one word and the spaces after it, so "foo bar" is
            // measured as "foo " and "bar".
            int w = pos;
            while (w < pieceEnd && text_[std::size_t(w)] == ' ') ++w;
            while (w < pieceEnd && text_[std::size_t(w)] != ' ') ++w;
            while (w < pieceEnd && text_[std::size_t(w)] == ' ') ++w;
            pieceEnd = std::max(w, pos + 1);
        }
        dc.SelectFont(FontOf(look));
        std::string_view piece =
            std::string_view(text_).substr(std::size_t(pos), std::size_t(pieceEnd - pos));
        const int w = tab ? NextTabStop(x) - x : dc.GetTextExtent(piece).cx;
        // Requires x above 0, so a word wider than the control stays on a row of its own and does
        // not leave an empty row above it.
        if (wrap && x > 0 && x + w > width && !tab && text_[std::size_t(pos)] != ' ') {
            ++out.rows;
            x = 0;
        }
        if (place) place(piece, look, x, w, out.rows - 1, pos);
        x += w;
        pos = pieceEnd;
        if (pos >= runEnd) ++k;
    }
    out.endX = x;
    return out;
}

// Computed once per paint or hit test, so that LayoutLine can search it for each line. Runs of 3,
// 4 and 2 characters start at 0, 3 and 7.
std::vector<int> RichEdit::RunStarts() const {
    std::vector<int> starts;
    starts.reserve(runs_.size());
    int at = 0;
    for (const Run& r : runs_) {
        starts.push_back(at);
        at += r.length;
    }
    return starts;
}

void RichEdit::ResolveScroll() const {
    if (!pendingEnd_) return;
    pendingEnd_ = false;
    const int visible = VisibleLineCount();
    MemoryDeviceContext dc;
    const std::vector<int> starts = RunStarts();
    int rows = 0;
    int line = GetLineCount() - 1;
    // Walks up from the last line while whole lines still fit. With 10 rows visible and final
    // lines of 4 rows each, two fit and a third would need 12, so the view starts at the second to
    // last.
    while (line >= 0) {
        const int r = Wraps() ? LayoutLine(dc, line, starts, -1, -1, nullptr).rows : 1;
        if (rows + r > visible) break;
        rows += r;
        --line;
    }
    // If the last line alone has more rows than fit, line + 1 would be past the end, and the clamp
    // shows that line from its top.
    firstLine_ = std::clamp(line + 1, 0, std::max(0, GetLineCount() - 1));
}

int RichEdit::GetFirstVisibleLine() const {
    ResolveScroll();
    return firstLine_;
}

void RichEdit::Paint() {
    ResolveScroll();
    PaintDc dc(*this);
    Rect client = GetClientRect();
    dc.FillSolidRect(client, background_);
    if (HasStrip()) {
        const Rect area = ScrollStrip::Area(client);
        ScrollStrip::Paint(dc, area, firstLine_, VisibleLineCount(), GetLineCount());
        // Narrowing and clipping to the area beside the strip keeps long lines from being drawn
        // over it.
        client.right = area.left;
        dc.IntersectClipRect(client);
    }
    dc.SetBkMode(BkMode::kTransparent);
    const int h = LineHeight();
    int a, b;
    GetSel(a, b);
    const bool focused = GetFocus() == this;
    const bool showSel = !hideSelection_ && (focused || (GetStyle() & ES_NOHIDESEL)) && a < b;
    // With -1 for both, LayoutLine makes no extra splits and no piece passes the selected test
    // below.
    if (!showSel) a = b = -1;
    const std::vector<int> runStarts = RunStarts();
    const Colour caret = SystemColour(kColorWindowText);
    for (int line = firstLine_, y = client.top + kMargin; line < GetLineCount() && y < client.bottom;
         ++line) {
        const int left = client.left + kMargin;
        LineLayout layout =
            LayoutLine(dc, line, runStarts, a, b,
                       [&](std::string_view piece, const Run& look, int x, int w, int row, int pos) {
                           const int top = y + row * h;
                           // Pieces are split at the selection's edges, so each is either wholly
                           // inside or wholly outside.
                           const bool selected = pos >= a && pos + int(piece.size()) <= b;
                           if (selected)
                               dc.FillSolidRect(Rect{left + x, top, left + x + w, top + h},
                                                SystemColour(kColorHighlight));
                           dc.SetTextColour(selected ? SystemColour(kColorHighlightText) : look.colour);
                           if (left + x < client.right && top < client.bottom && piece != "\t")
                               dc.TextOut(left + x, top, piece);
                           if (focused && selEnd_ == pos)
                               dc.FillSolidRect(Rect{left + x, top, left + x + 1, top + h}, caret);
                       });
        const int lineEnd = LineIndex(line) + LineLength(line);
        // No piece starts at the line's end, so the caret there is drawn after the layout, on its
        // last row. This also covers an empty line.
        if (focused && selEnd_ == lineEnd) {
            const int top = y + (layout.rows - 1) * h;
            dc.FillSolidRect(Rect{left + layout.endX, top, left + layout.endX + 1, top + h}, caret);
        }
        y += layout.rows * h;
    }
}

}  // namespace platform

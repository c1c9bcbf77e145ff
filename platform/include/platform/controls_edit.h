#pragma once
// The edit control: single or multi-line text with a caret and a selection, password, read-only,
// number-only and upper/lower-case styles, a length limit, the clipboard and change notifications.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/controls_common.h"

namespace platform {

inline constexpr int kDefaultEditLimit = 30000;
inline constexpr char kPasswordChar = '*';

class Edit : public Control {
public:
    // Characters beyond the limit are refused (EN_MAXTEXT); 0 restores the default.
    void LimitText(int maxChars);
    int GetLimitText() const { return limit_; }
    // Positions are byte offsets; end -1 means the end of the text. Start -1 removes the selection.
    void SetSel(int start, int end, bool noScroll = false);
    void GetSel(int& start, int& end) const;
    // Replaces the selection (or inserts at the caret) as if typed, within the limit.
    void ReplaceSel(std::string_view text, bool canUndo = false);
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
    void SetPasswordChar(char c) {
        passwordChar_ = c;
        Invalidate();
    }
    void Cut();
    void Copy();
    void Paste();
    void Clear();
    bool Undo();
    bool GetModify() const { return modified_; }
    void SetModify(bool modified) { modified_ = modified; }

    // Lines of a multi-line edit, split at "\r\n" or "\n" (no word wrapping).
    int GetLineCount() const;
    int LineIndex(int line = -1) const;  // -1: the caret's line; -1 back when out of range
    int LineFromChar(int index = -1) const;
    int LineLength(int index) const;  // of the line holding index
    std::string GetLine(int line) const;
    int GetFirstVisibleLine() const { return firstLine_; }
    void LineScroll(int lines);

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    std::uint32_t DialogCode() const override;

private:
    bool Multi() const { return (GetStyle() & ES_MULTILINE) != 0; }
    void OnChar(unsigned char c);
    void OnKey(std::uint32_t vk);
    void Insert(std::string_view text);
    // False when the parent's handler of the change destroyed this edit.
    bool SetTextInternal(std::string text, bool notify);
    void ScrollCaretIntoView();
    int PointToIndex(Point p);
    void Paint() override;
    std::string Shown() const;
    int limit_ = kDefaultEditLimit;
    int selStart_ = 0;  // anchor
    int selEnd_ = 0;    // caret
    int firstLine_ = 0;
    int scrollX_ = 0;
    char passwordChar_ = kPasswordChar;
    bool modified_ = false;
    bool dragging_ = false;
    std::string undoText_;
    bool hasUndo_ = false;
};

}  // namespace platform

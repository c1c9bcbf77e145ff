// The property editor's layout: the upper pane of lists and editors over a four-pixel splitter bar,
// then the status line and the text window, which takes the rest. The bar is dragged with the
// left button.
#include <algorithm>

#include "editor/property_editor_dialog.h"
#include "platform/input.h"

using namespace property_editor_ids;

namespace {

// Places the child controls from one number, splitY_, the top of the bar in client pixels. Sizing
// the window and dragging the bar both end in LayOut, which limits splitY_, then works upward from
// it for the editors and downward for the status line and the text. A drag starts in
// OnLButtonDown, moves splitY_ in OnMouseMove and ends in OnLButtonUp, with dragging_ as the state
// they share.
constexpr int kBarHeight = 4;
constexpr int kGap = 4;
constexpr int kStatusHeight = 16;
constexpr int kPromptHeight = 16;
constexpr int kEditHeight = 21;
constexpr int kDropHeight = 200;
constexpr int kRightGap = 8;
constexpr int kSplitterTopMin = 172;
constexpr int kSplitterBottomMin = 48;
constexpr int kMinWidth = 600;
constexpr int kMinHeight = 420;

}  // namespace

bool CPropertyEditorDlg::OnSplitter(platform::Point p) const {
    return p.y >= splitY_ && p.y < splitY_ + kBarHeight;
}

void CPropertyEditorDlg::LayOut() {
    const platform::Rect c = GetClientRect();
    // A minimised window has no client height; going on would clamp splitY_ to 0 and lose the
    // author's split.
    if (c.bottom <= 0) return;
    if (splitY_ < 0) splitY_ = c.bottom / 2;
    // The outer max matters in a window under 48 pixels high: a height of 40 gives -8, and a
    // negative splitY_ means "not placed yet".
    splitY_ = std::max(0, std::min(splitY_, c.bottom - kSplitterBottomMin));
    // Starts from the control's present rectangle, so an edge that the change leaves alone keeps
    // its place from the dialog.
    auto place = [this](int id, auto&& change) {
        platform::Window* w = GetDlgItem(id);
        if (w == nullptr) return;
        platform::Rect r = ScreenToClient(w->GetWindowRect());
        change(r);
        w->MoveWindow(r);
    };
    const int right = c.right - kRightGap;
    // Worked upward from the bar: with splitY_ at 300 the edit row starts at 275, the prompt at
    // 255, and the lists end at 251.
    const int editTop = splitY_ - kGap - kEditHeight;
    const int promptTop = editTop - kGap - kPromptHeight;
    for (int id : {kIdcObjects, kIdcChoices}) place(id, [&](platform::Rect& r) { r.bottom = promptTop - kGap; });
    place(kIdcProperties, [&](platform::Rect& r) {
        r.right = right;
        r.bottom = promptTop - kGap;
    });
    place(kIdcHeader, [&](platform::Rect& r) { r.right = right; });
    place(kIdcPrompt, [&](platform::Rect& r) { r = {r.left, promptTop, right, promptTop + kPromptHeight}; });
    // Collected while the buttons are placed, so they must come before the value controls that
    // start to their right.
    int buttonsRight = 0;
    for (int id : {kIdcNew, kIdcCopy, kIdcDelete, kIdcSync})
        place(id, [&](platform::Rect& r) {
            r = {r.left, editTop, r.right, editTop + kEditHeight};
            buttonsRight = std::max(buttonsRight, r.right);
        });
    place(kIdcValue, [&](platform::Rect& r) { r = {buttonsRight + kGap, editTop, right, editTop + kEditHeight}; });
    place(kIdcBrowse, [&](platform::Rect& r) { r = {r.left, editTop, r.right, editTop + kEditHeight}; });
    place(kIdcValueList,
          [&](platform::Rect& r) { r = {buttonsRight + kGap, editTop, right, editTop + kDropHeight}; });
    const int statusTop = splitY_ + kBarHeight + kGap;
    place(kIdcStatus, [&](platform::Rect& r) { r = {r.left, statusTop, right, statusTop + kStatusHeight}; });
    place(kIdcText, [&](platform::Rect& r) { r = {r.left, statusTop + kStatusHeight, right, c.bottom}; });
    Invalidate();
}

void CPropertyEditorDlg::OnSize(std::uintptr_t, std::intptr_t) {
    LayOut();
}

void CPropertyEditorDlg::OnGetMinMaxInfo(platform::MinMaxInfo* info) {
    if (info) info->minTrackSize = platform::Point{kMinWidth, kMinHeight};
}

void CPropertyEditorDlg::OnLButtonDown(std::uint32_t, platform::Point p) {
    if (!OnSplitter(p)) return;
    dragging_ = true;
    // Capture keeps the moves and the release coming here when the pointer leaves the window.
    SetCapture();
    platform::SetCursor(platform::LoadStandardCursor(platform::StandardCursor::kSizeNS));
}

void CPropertyEditorDlg::OnMouseMove(std::uint32_t, platform::Point p) {
    // During a drag the pointer may outrun the bar, so dragging_ alone is enough for the sizing
    // cursor.
    const bool resize = dragging_ || OnSplitter(p);
    platform::SetCursor(platform::LoadStandardCursor(resize ? platform::StandardCursor::kSizeNS
                                                            : platform::StandardCursor::kArrow));
    if (!dragging_) return;
    const int bottom = GetClientRect().bottom;
    // std::clamp needs its upper bound no lower than its lower one. A client height of 400 allows
    // 172 to 352; at 200 both bounds are 172, and LayOut then pulls the bar up to 152.
    splitY_ = std::clamp(p.y, kSplitterTopMin, std::max(kSplitterTopMin, bottom - kSplitterBottomMin));
    LayOut();
}

void CPropertyEditorDlg::OnLButtonUp(std::uint32_t, platform::Point) {
    if (!dragging_) return;
    dragging_ = false;
    ReleaseCapture();
}

/*
 * Collects incoming comments in one edit control that fills the window. Append rewrites the
 * control's whole text, trims its start when it is long, scrolls to the end and shows the window,
 * which Cancel merely hides.
 */
#include "player_comments_dlg.h"

#include "kep_resources.h"

namespace kep {

using namespace platform;

CPlayerCommentsDlg::CPlayerCommentsDlg(Window* parent)
    : Dialog(kCommentsDialogId, parent, &RegisterKepResources()) {}

const MessageMap& CPlayerCommentsDlg::GetMessageMap() const {
    static const MessageMap map{&Dialog::GetMessageMap(), {OnMessage(WM_SIZE, &CPlayerCommentsDlg::OnSize)}};
    return map;
}

bool CPlayerCommentsDlg::OnInitDialog() {
    // The comments are as long as the window keeps them, not as long as an edit's default.
    if (auto* edit = Item<Edit>(kIdcCommentsText)) edit->LimitText(int(kTrimAbove + kTrimBy) * 2);
    LayOut();
    return true;
}

// Does nothing, so OK leaves the window open.
void CPlayerCommentsDlg::OnOK() {}

void CPlayerCommentsDlg::OnCancel() {
    ShowWindow(SW_HIDE);
}

void CPlayerCommentsDlg::Append(const std::string& text) {
    auto* edit = Item<Edit>(kIdcCommentsText);
    if (!edit) return;
    std::string all = edit->GetWindowText();
    // Trims once per call and before adding: 20500 characters become 18500 plus the new text. The
    // cut goes by length, so it can fall inside a line.
    if (all.size() > kTrimAbove) all.erase(0, kTrimBy);
    all += text;
    edit->SetWindowText(all);
    int end = int(all.size());
    // An empty selection at the end puts the caret behind the newest text.
    edit->SetSel(end, end);
    edit->LineScroll(edit->GetLineCount());
    ShowWindow(SW_SHOW);
}

void CPlayerCommentsDlg::OnSize(std::uintptr_t, std::intptr_t) {
    LayOut();
}

void CPlayerCommentsDlg::LayOut() {
    Rect client = GetClientRect();
    if (auto* edit = Item<Edit>(kIdcCommentsText))
        edit->MoveWindow(Rect{client.left + kMargin, client.top + kMargin, client.right - kMargin,
                              client.bottom - kMargin});
}

}  // namespace kep

/*
 * Shows a question and an editable answer: opening copies both strings into the controls, and OK
 * reads the typed text back before the base class handles it.
 */
#include "core/question_dialog.h"

#include "resources/client_resources.h"

CQuestionDlg::CQuestionDlg(platform::Window* parent)
    : platform::Dialog(kQuestionDialogId, parent, &ClientResources()) {}

bool CQuestionDlg::OnInitDialog() {
    SetDlgItemText(kIdcQuestion, question);
    SetDlgItemText(kIdcAnswer, answer);
    return platform::Dialog::OnInitDialog();
}

void CQuestionDlg::OnOK() {
    answer = GetDlgItemText(kIdcAnswer);
    platform::Dialog::OnOK();
}

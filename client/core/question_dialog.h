#pragma once
// The question prompt (dialog 200): a question and a one-line typed answer.

#include <string>

#include "platform/dialog.h"

class CQuestionDlg : public platform::Dialog {
public:
    explicit CQuestionDlg(platform::Window* parent);
    bool OnInitDialog() override;
    void OnOK() override;

    std::string question;
    std::string answer;
};

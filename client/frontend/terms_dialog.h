#pragma once
// The terms of service: the "Terms of Service" dialog (template 212) showing "tos.rtf" in a rich
// edit, and the test that asks for them again whenever the file's time changes.

#include <string>

#include "frontend/small_controls.h"
#include "platform/dialog.h"

inline constexpr int kTermsTextId = 44;

class CTermsDlg : public platform::Dialog {
public:
    CTermsDlg(platform::Window* parent, std::string path);
    bool OnInitDialog() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    CAllKeysRichEdit& Text() { return text_; }

private:
    CAllKeysRichEdit text_;
    std::string path_;
};

// The file time as the terms remember it: the 24-character date and time and a line end.
std::string TermsTimeText(std::int64_t secondsSince1970);
// 1 when accepted or there is nothing to accept (no file, no time), 0 when the player refuses.
int CheckTermsOfService(const char* path, int force);

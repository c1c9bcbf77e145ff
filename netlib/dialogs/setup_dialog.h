#pragma once
// The set-up helper's dialog, run for "/setup": offers a menu entry and a desktop shortcut.

#include <string>

#include "platform/dialog.h"
#include "services/setup_entries.h"

namespace qfnet {

inline constexpr int kSetupDialogId = 158;
inline constexpr int kSetupTitleId = 1001;
inline constexpr int kSetupNoticeId = 1002;
inline constexpr int kSetupStartMenuId = 1003;
inline constexpr int kSetupDesktopId = 1004;

class CSetupDlg : public platform::Dialog {
public:
    CSetupDlg(platform::Window* parent, SetupRequest request, std::string notice);
    bool OnInitDialog() override;
    void OnOK() override;

private:
    SetupRequest request_;
    std::string notice_;
};

}  // namespace qfnet

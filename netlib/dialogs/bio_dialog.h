#pragma once
// The player's bio dialog: alias, real name, e-mail and location as servers are told them.

#include "platform/dialog.h"
#include "platform/window.h"

namespace qfnet {

inline constexpr int kBioDialogId = 136;
inline constexpr int kBioAliasId = 1001;
inline constexpr int kBioRealNameId = 1002;
inline constexpr int kBioEmailId = 1003;
inline constexpr int kBioLocationId = 1004;

class CBioDlg : public platform::Dialog {
public:
    explicit CBioDlg(platform::Window* parent);
    bool OnInitDialog() override;
    void OnOK() override;
};

// 1 when the player stored the bio, 2 when cancelled.
int RunBioDialog(platform::Window* parent);

}  // namespace qfnet

/*
 * Declares the version dialog's class together with the ids and text from which its template is
 * built.
 */
#pragma once
// The library's version dialog.

#include "platform/dialog.h"

namespace qfnet {

inline constexpr int kVersionDialogId = 129;
inline constexpr int kVersionTextId = 1001;
inline constexpr char kVersionText[] = "Generic Network Interface Module\rVersion 2.0";

class CVersionDlg : public platform::Dialog {
public:
    explicit CVersionDlg(platform::Window* parent);
};

}  // namespace qfnet

#pragma once
// Every control, and making one by kind (what dialog templates name).

#include <memory>

#include "platform/controls_bars.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/controls_rich_edit.h"
#include "platform/image_list.h"

namespace platform {

enum class ControlKind {
    kButton,
    kStatic,
    kEdit,
    kListBox,
    kComboBox,
    kListView,
    kRichEdit,
    kTrackBar,
    kProgressBar,
    kScrollBar,
    kSpin,
    kTab,
    kCustom,  // a window the dialog's code supplies (BindControl); none is made otherwise
};

// A new, not yet created control object of the kind (null for kCustom).
std::unique_ptr<Control> MakeControl(ControlKind kind);

}  // namespace platform

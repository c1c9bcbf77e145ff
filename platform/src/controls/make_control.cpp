// Controls by kind, for dialog templates.
#include "platform/controls.h"

namespace platform {

// Builds a new control object for the given kind and hands its ownership to the caller, with a
// null result where there is no class to build, so the caller has to test the pointer before using
// it.
std::unique_ptr<Control> MakeControl(ControlKind kind) {
    switch (kind) {
        case ControlKind::kButton:
            return std::make_unique<Button>();
        case ControlKind::kStatic:
            return std::make_unique<Static>();
        case ControlKind::kEdit:
            return std::make_unique<Edit>();
        case ControlKind::kListBox:
            return std::make_unique<ListBox>();
        case ControlKind::kComboBox:
            return std::make_unique<ComboBox>();
        case ControlKind::kListView:
            return std::make_unique<ListView>();
        case ControlKind::kRichEdit:
            return std::make_unique<RichEdit>();
        case ControlKind::kTrackBar:
            return std::make_unique<TrackBar>();
        case ControlKind::kProgressBar:
            return std::make_unique<ProgressBar>();
        case ControlKind::kScrollBar:
            return std::make_unique<ScrollBar>();
        case ControlKind::kSpin:
            return std::make_unique<SpinButton>();
        case ControlKind::kTab:
            return std::make_unique<TabControl>();
        case ControlKind::kCustom:
            // A custom control has no fixed class to choose, so its null is a normal answer.
            return nullptr;
    }
    // Reached when the value matches no enumerator, for example one cast from an unlisted integer.
    return nullptr;
}

}  // namespace platform

// Builds every dialog of a resource module headless and reports what does not fit.
#include <string>

#include "platform/dialog.h"

namespace platform {

// Checks each dialog template of a module twice: first as data through CheckDialogTemplate, then
// as a real modeless dialog whose controls are looked up and measured. Both passes append to one
// list, and an empty result means no problem was found. A dialog that cannot be created is
// reported and the walk goes on to the next template.
std::vector<std::string> CheckModuleDialogs(const ResourceModule& module) {
    std::vector<std::string> problems;
    for (const DialogTemplate& t : module.dialogs) {
        const std::string where = std::string(module.name) + " dialog " + std::to_string(t.id);
        for (const TemplateProblem& p : CheckDialogTemplate(t))
            problems.push_back(where + " control " + std::to_string(p.controlId) + ": " + p.what);
        Dialog dialog(t.id, nullptr, &module);
        if (!dialog.CreateModeless()) {
            problems.push_back(where + ": cannot be created");
            continue;
        }
        const Rect client = dialog.GetClientRect();
        for (const DialogItemTemplate& item : t.items) {
            // Static controls commonly share this id, so GetDlgItem could not tell them apart.
            if (item.id == IDC_STATIC || item.kind == ControlKind::kCustom) continue;
            Window* control = dialog.GetDlgItem(item.id);
            if (!control) {
                problems.push_back(where + " control " + std::to_string(item.id) + ": not created");
                continue;
            }
            // The window rectangle is in screen coordinates and must be converted before it is
            // compared with the client area.
            const Rect r = dialog.ScreenToClient(control->GetWindowRect());
            if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom)
                problems.push_back(where + " control " + std::to_string(item.id) + ": outside once built");
        }
        dialog.DestroyWindow();
    }
    return problems;
}

}  // namespace platform

#pragma once
// Dialogs from templates: modal runs that end with a code, and modeless dialogs created hidden and
// shown on demand. The dialog makes its controls from the template (or uses objects the code
// binds to ids), sends WM_INITDIALOG, moves the focus with Tab and Shift+Tab and among radio
// buttons with the arrows, presses the default button on Enter and cancels on Escape or the close
// box. Dialog data exchange is plain code in OnInitDialog and OnOK.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog_template.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace platform {

class Dialog : public Window {
public:
    // By id in a module (null: the module current at construction).
    explicit Dialog(int templateId, Window* parent = nullptr, const ResourceModule* module = nullptr);
    // From a template the caller keeps alive.
    explicit Dialog(const DialogTemplate& dialogTemplate, Window* parent = nullptr);
    ~Dialog() override;

    // Shows the dialog and runs its modal loop with the owner disabled; returns the EndDialog
    // code, -1 when the dialog cannot be made (no template, WM_INITDIALOG refused creation).
    int DoModal();
    // A modeless dialog, hidden until shown (unless the template says WS_VISIBLE).
    bool CreateModeless(Window* parent = nullptr);
    // Ends a modal run with the code, or hides a modeless dialog.
    void EndDialog(int result);
    int Result() const { return result_; }

    // Uses a caller-owned object for control id (its class may extend the control); call before
    // DoModal or CreateModeless. The object must outlive the dialog's window.
    void BindControl(int id, Window& control);
    // The created control of an id as its class, or null.
    template <class T>
    T* Item(int id) const {
        return dynamic_cast<T*>(GetDlgItem(id));
    }

    // The handlers the template's buttons reach: IDOK, IDCANCEL. The defaults end the dialog.
    virtual bool OnInitDialog();  // true: the focus goes to the first tab stop
    virtual void OnOK();
    virtual void OnCancel();

    // The default push button.
    int GetDefID() const { return defId_; }
    void SetDefID(int id);
    // The next (or previous) control with WS_TABSTOP that is visible and enabled, wrapping.
    Window* GetNextDlgTabItem(Window* from, bool previous = false) const;
    Window* GetNextDlgGroupItem(Window* from, bool previous = false) const;
    void GotoDlgCtrl(Window* control);
    // Keyboard handling of a dialog: true when the message was used.
    bool IsDialogMessage(Message& message);

    void SetDlgItemText(int id, std::string_view text);
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value, bool isSigned = true);
    // ok (when given) is false for text that is not a whole number.
    int GetDlgItemInt(int id, bool* ok = nullptr, bool isSigned = true) const;
    void CheckDlgButton(int id, int check);
    int IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int checked);
    int GetCheckedRadioButton(int first, int last) const;
    Rect MapDialogRect(const Rect& units) const;
    // The template in use, looked up by id when the dialog was made from one.
    const DialogTemplate* Template() const;
    const ResourceModule* Module() const { return module_; }

    bool PreTranslateMessage(Message& message) override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    // Builds the window and its controls; false when there is no template.
    bool CreateFromTemplate(Window* parent, bool forModal);
    // Child dialogs (property pages) are created as controls of their parent.
    virtual bool IsChildDialog() const { return false; }
    void PostNcDestroy() override;

private:
    void MakeControls(Size baseUnits);
    void PressButton(int id);
    // The control whose text has '&' before key (upper case): buttons are pressed, labels hand
    // the focus to the control after them.
    bool PressAccessKey(char key);
    void UpdateDefaultButton(Window* focus);
    const DialogTemplate* template_ = nullptr;
    const ResourceModule* module_ = nullptr;
    int templateId_ = 0;
    Window* parentWanted_ = nullptr;
    std::map<int, Window*> bound_;
    std::vector<std::unique_ptr<Window>> owned_;
    int defId_ = IDOK;
    int result_ = 0;
    bool modal_ = false;
    bool ended_ = false;
    WindowHandle lastFocus_ = kNoWindow;
};

// Builds every dialog template of a module headless (plain dialogs, hidden) and reports each
// problem as a line: duplicate ids, controls outside the dialog, dialogs or controls that cannot
// be made. Controls of kind kCustom are left to the dialog's own code. Empty when all is well.
std::vector<std::string> CheckModuleDialogs(const ResourceModule& module);

}  // namespace platform

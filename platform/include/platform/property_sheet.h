#pragma once
// Property sheets: pages (child dialogs from templates) under tabs with OK, Cancel and Apply, or
// in wizard mode with Back, Next and Finish. Pages hear PSN_SETACTIVE when shown, PSN_KILLACTIVE
// before leaving (non-zero result keeps the page), PSN_WIZBACK / PSN_WIZNEXT (a result of -1
// stays, another page's template id goes there), PSN_WIZFINISH and PSN_APPLY.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.h"

namespace platform {

inline constexpr std::uint32_t PSN_SETACTIVE = std::uint32_t(-200);
inline constexpr std::uint32_t PSN_KILLACTIVE = std::uint32_t(-201);
inline constexpr std::uint32_t PSN_APPLY = std::uint32_t(-202);
inline constexpr std::uint32_t PSN_RESET = std::uint32_t(-203);
inline constexpr std::uint32_t PSN_WIZBACK = std::uint32_t(-206);
inline constexpr std::uint32_t PSN_WIZNEXT = std::uint32_t(-207);
inline constexpr std::uint32_t PSN_WIZFINISH = std::uint32_t(-208);
inline constexpr std::uint32_t PSWIZB_BACK = 0x1;
inline constexpr std::uint32_t PSWIZB_NEXT = 0x2;
inline constexpr std::uint32_t PSWIZB_FINISH = 0x4;
inline constexpr std::uint32_t PSWIZB_DISABLEDFINISH = 0x8;
inline constexpr int ID_APPLY_NOW = 0x3021;
inline constexpr int ID_WIZBACK = 0x3023;
inline constexpr int ID_WIZNEXT = 0x3024;
inline constexpr int ID_WIZFINISH = 0x3025;
inline constexpr int kPropertySheetButtonWidth = 75;
inline constexpr int kPropertySheetButtonHeight = 23;
inline constexpr int kPropertySheetMargin = 7;

class PropertySheet;

class PropertyPage : public Dialog {
public:
    explicit PropertyPage(int templateId, const ResourceModule* module = nullptr);
    explicit PropertyPage(const DialogTemplate& dialogTemplate);
    PropertySheet* Sheet() const { return sheet_; }
    // The handlers the sheet calls; the defaults allow everything.
    virtual bool OnSetActive() { return true; }
    virtual bool OnKillActive() { return true; }
    // -1 stays; 0 goes on; a template id goes to that page.
    virtual int OnWizardNext() { return 0; }
    virtual int OnWizardBack() { return 0; }
    virtual bool OnWizardFinish() { return true; }
    virtual bool OnApply() { return true; }
    virtual void OnReset() {}
    void SetModified(bool changed = true);
    std::string Title() const;

protected:
    bool IsChildDialog() const override { return true; }

private:
    friend class PropertySheet;
    bool Build(PropertySheet& sheet, const Rect& area);
    PropertySheet* sheet_ = nullptr;
};

class PropertySheet : public Window {
public:
    explicit PropertySheet(std::string_view caption, Window* parent = nullptr);
    ~PropertySheet() override;
    void AddPage(PropertyPage& page);  // caller-owned, outlives the sheet
    void SetWizardMode() { wizard_ = true; }
    bool IsWizard() const { return wizard_; }
    // IDOK (OK or Finish), IDCANCEL, -1 when no page could be made.
    int DoModal();
    bool SetActivePage(int index);
    int GetActiveIndex() const { return active_; }
    PropertyPage* GetActivePage() const;
    int GetPageCount() const { return int(pages_.size()); }
    void SetWizardButtons(std::uint32_t flags);
    std::uint32_t WizardButtons() const { return wizardButtons_; }
    // Presses a sheet button (ID_WIZNEXT, IDOK, ...) as a click would.
    void PressButton(int id);
    void PageChanged() { changed_ = true; }

    bool PreTranslateMessage(Message& message) override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    int IndexOfTemplate(int templateId) const;
    bool Build();
    void Finish(int result);
    std::string caption_;
    Window* parent_;
    std::vector<PropertyPage*> pages_;
    std::unique_ptr<TabControl> tabs_;
    std::vector<std::unique_ptr<Button>> buttons_;
    Rect pageArea_;
    int active_ = -1;
    bool wizard_ = false;
    bool changed_ = false;
    std::uint32_t wizardButtons_ = PSWIZB_NEXT;
};

}  // namespace platform

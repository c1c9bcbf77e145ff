// Property sheets and wizards.
#include "platform/property_sheet.h"

#include <algorithm>

#include "platform/message_loop.h"

namespace platform {

namespace {
// Runs a set of pages inside one window, either under tabs or as a wizard with Back, Next and
// Finish. DoModal builds the window and its pages, activates the first page and runs a modal loop;
// clicks, Enter, Escape and the close box all lead to PressButton. Before a page is left, shown,
// applied or finished, AskPage puts the question to it, and a refusal stops the step. The active
// page is kept as an index into pages_, with -1 for none, and SetActivePage keeps it in step with
// the visible page and the tab.
constexpr int kTabStripHeight = 24;
// Listed from left to right; Build reverses the list, because it places buttons from the right
// edge.
constexpr int kSheetButtons[] = {IDOK, IDCANCEL, ID_APPLY_NOW};
constexpr int kWizardButtons[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDCANCEL};
const char* SheetButtonText(int id) {
    switch (id) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        case ID_APPLY_NOW:
            return "&Apply";
        case ID_WIZBACK:
            return "< &Back";
        case ID_WIZNEXT:
            return "&Next >";
        case ID_WIZFINISH:
            return "Finish";
        default:
            return "";
    }
}

// The page's answer to a sheet notification, through its message map first, then its virtuals.
std::intptr_t AskPage(PropertyPage& page, std::uint32_t code) {
    NotifyHeader h;
    h.code = code;
    h.from = page.Sheet() ? page.Sheet()->Handle() : kNoWindow;
    // A map entry replaces the virtual entirely, so its handler must return values of the same
    // meaning.
    if (page.GetMessageMap().FindNotify(0, code))
        return page.SendMessage(WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
    switch (code) {
        case PSN_SETACTIVE:
            return page.OnSetActive() ? 0 : -1;
        case PSN_KILLACTIVE:
            return page.OnKillActive() ? 0 : 1;
        case PSN_WIZNEXT:
            return page.OnWizardNext();
        case PSN_WIZBACK:
            return page.OnWizardBack();
        case PSN_WIZFINISH:
            return page.OnWizardFinish() ? 0 : 1;
        case PSN_APPLY:
            return page.OnApply() ? 0 : 1;
        case PSN_RESET:
            page.OnReset();
            return 0;
        default:
            return 0;
    }
}
}  // namespace

PropertyPage::PropertyPage(int templateId, const ResourceModule* module)
    : Dialog(templateId, nullptr, module) {}
PropertyPage::PropertyPage(const DialogTemplate& dialogTemplate) : Dialog(dialogTemplate, nullptr) {}

// Passing false does nothing: a page cannot withdraw its change, since others may have changed
// too.
void PropertyPage::SetModified(bool changed) {
    if (sheet_ && changed) sheet_->PageChanged();
}

std::string PropertyPage::Title() const {
    const DialogTemplate* t = Template();
    return t ? t->caption : std::string();
}

bool PropertyPage::Build(PropertySheet& sheet, const Rect& area) {
    sheet_ = &sheet;
    // A page that already has a window keeps it and is only moved.
    if (!IsWindow() && !CreateModeless(&sheet)) return false;
    MoveWindow(area, false);
    return true;
}

PropertySheet::PropertySheet(std::string_view caption, Window* parent) : caption_(caption), parent_(parent) {}

PropertySheet::~PropertySheet() {
    if (IsWindow()) DestroyWindow();
}

// Stores a bare pointer, so the page must outlive the sheet's use of it. Order of adding is tab
// and wizard order.
void PropertySheet::AddPage(PropertyPage& page) {
    pages_.push_back(&page);
}

PropertyPage* PropertySheet::GetActivePage() const {
    return active_ >= 0 && active_ < GetPageCount() ? pages_[std::size_t(active_)] : nullptr;
}

int PropertySheet::IndexOfTemplate(int templateId) const {
    for (int i = 0; i < GetPageCount(); ++i) {
        const DialogTemplate* t = pages_[std::size_t(i)]->Template();
        if (t && t->id == templateId) return i;
    }
    return -1;
}

// Creates the frame, the tabs, all pages and the buttons, all while the sheet is still hidden. On
// a false return a window may already exist, which DoModal then destroys.
bool PropertySheet::Build() {
    if (pages_.empty()) return false;
    // The sheet is as large as its largest page.
    Size page{0, 0};
    for (PropertyPage* p : pages_) {
        const DialogTemplate* t = p->Template();
        if (!t) return false;
        // Each template is converted with its own base units, so pages with different fonts are
        // compared in pixels.
        Rect r = MapDialogUnits(Rect{0, 0, t->cx, t->cy}, DialogBaseUnits(*t));
        page.cx = std::max(page.cx, r.right);
        page.cy = std::max(page.cy, r.bottom);
    }
    const int top = wizard_ ? kPropertySheetMargin : kPropertySheetMargin + kTabStripHeight;
    pageArea_ = Rect{kPropertySheetMargin, top, kPropertySheetMargin + page.cx, top + page.cy};
    const int clientWidth = pageArea_.right + kPropertySheetMargin;
    const int clientHeight = pageArea_.bottom + 2 * kPropertySheetMargin + kPropertySheetButtonHeight;
    Window* owner = ModalOwner(parent_);
    if (!CreateEx(WS_EX_DLGMODALFRAME, caption_, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                  Rect{0, 0, clientWidth, clientHeight}, owner))
        return false;
    SetBackground(SystemColour(kColorBtnFace));
    Rect wr = GetWindowRect(), cr = GetClientRect();
    // The window was created with the client size as its outer size; the difference between the
    // rectangles adds the frame and caption.
    MoveWindow(Rect{0, 0, wr.Width() + clientWidth - cr.Width(), wr.Height() + clientHeight - cr.Height()},
               false);
    if (!wizard_) {
        tabs_ = std::make_unique<TabControl>();
        tabs_->Create(
            "", WS_VISIBLE | WS_TABSTOP,
            Rect{kPropertySheetMargin - 3, kPropertySheetMargin, pageArea_.right + 3, pageArea_.bottom + 3},
            this, 0x3020);
    }
    for (PropertyPage* p : pages_) {
        // Every page gets its window now, so pages never visited can still answer PSN_APPLY and
        // PSN_RESET.
        if (!p->Build(*this, pageArea_)) return false;
        if (tabs_) tabs_->InsertItem(-1, p->Title());
    }
    int x = clientWidth - kPropertySheetMargin;
    const int y = clientHeight - kPropertySheetMargin - kPropertySheetButtonHeight;
    std::vector<int> ids(wizard_ ? std::begin(kWizardButtons) : std::begin(kSheetButtons),
                         wizard_ ? std::end(kWizardButtons) : std::end(kSheetButtons));
    std::reverse(ids.begin(), ids.end());
    for (int id : ids) {
        auto b = std::make_unique<Button>();
        const bool def = id == (wizard_ ? ID_WIZNEXT : IDOK);
        // Finish shares Next's place; only one of them shows.
        const Rect r{x - kPropertySheetButtonWidth, y, x, y + kPropertySheetButtonHeight};
        b->Create(SheetButtonText(id), WS_VISIBLE | WS_TABSTOP | (def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), r,
                  this, id);
        // Skipping the step after Finish gives Next the same place: from the right come Cancel,
        // then Finish and Next together, then Back.
        if (id != ID_WIZFINISH) x -= kPropertySheetButtonWidth + kPropertySheetMargin;
        if (id == ID_WIZFINISH) b->ShowWindow(SW_HIDE);
        buttons_.push_back(std::move(b));
    }
    // Nothing has changed yet, so Apply starts disabled.
    if (Window* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(false);
    CenterWindow();
    return true;
}

// Safe to call before the window exists: the flags are kept, and DoModal applies them after Build.
void PropertySheet::SetWizardButtons(std::uint32_t flags) {
    wizardButtons_ = flags;
    if (Window* back = GetDlgItem(ID_WIZBACK)) back->EnableWindow((flags & PSWIZB_BACK) != 0);
    Window* next = GetDlgItem(ID_WIZNEXT);
    Window* finish = GetDlgItem(ID_WIZFINISH);
    // PSWIZB_DISABLEDFINISH also swaps Finish in for Next, but leaves it greyed.
    const bool finishing = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    if (next) {
        next->ShowWindow(finishing ? SW_HIDE : SW_SHOW);
        next->EnableWindow((flags & PSWIZB_NEXT) != 0);
    }
    if (finish) {
        finish->ShowWindow(finishing ? SW_SHOW : SW_HIDE);
        finish->EnableWindow((flags & PSWIZB_FINISH) != 0);
    }
}

// Leaves the old page, enters the new one, then updates windows, tab and focus. Returns false with
// the old index in place if either page refuses.
bool PropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount() || !IsWindow()) return false;
    if (PropertyPage* old = GetActivePage()) {
        if (index != active_ && AskPage(*old, PSN_KILLACTIVE) != 0) return false;
    }
    PropertyPage* page = pages_[std::size_t(index)];
    const int previous = active_;
    // Set before the question, so that code in the new page's handler already finds itself as the
    // active page.
    active_ = index;
    if (AskPage(*page, PSN_SETACTIVE) != 0) {
        active_ = previous;
        return false;
    }
    // Reached only after both consents, so a refusal leaves the old page on screen.
    for (int i = 0; i < GetPageCount(); ++i)
        pages_[std::size_t(i)]->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
    if (tabs_) tabs_->SetCurSel(index);
    if (Window* first = page->GetNextDlgTabItem(nullptr)) first->SetFocus();
    return true;
}

void PropertySheet::Finish(int result) {
    if (InModalLoop()) EndModalLoop(result);
}

void PropertySheet::PressButton(int id) {
    PropertyPage* page = GetActivePage();
    if (!page) return;
    // Enter and Escape arrive here without going through the button's window, so its disabled
    // state has to be checked.
    if (Window* b = GetDlgItem(id); b && !b->IsWindowEnabled()) return;
    switch (id) {
        case ID_WIZNEXT:
        case ID_WIZBACK: {
            const bool next = id == ID_WIZNEXT;
            const int answer = int(AskPage(*page, next ? PSN_WIZNEXT : PSN_WIZBACK));
            if (answer == -1) return;
            // From page 1, answer 0 leads to page 2 for Next and page 0 for Back. An unknown
            // template id gives -1, which the next line rejects along with steps past either end.
            int to = answer ? IndexOfTemplate(answer) : active_ + (next ? 1 : -1);
            if (to < 0 || to >= GetPageCount()) return;
            SetActivePage(to);
            return;
        }
        case ID_WIZFINISH:
            if (AskPage(*page, PSN_WIZFINISH) == 0) Finish(IDOK);
            return;
        case IDOK:
        case ID_APPLY_NOW:
            // The active page is asked first, so that its input is checked before any page
            // applies.
            if (AskPage(*page, PSN_KILLACTIVE) != 0) return;
            // Pages apply in order up to the first refusal. Earlier ones have then already
            // applied, and the sheet stays open with Apply unchanged.
            for (PropertyPage* p : pages_)
                if (AskPage(*p, PSN_APPLY) != 0) return;
            changed_ = false;
            if (Window* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(false);
            if (id == IDOK) Finish(IDOK);
            return;
        case IDCANCEL:
            // All pages are told, whatever they answer; cancelling cannot be refused.
            for (PropertyPage* p : pages_) AskPage(*p, PSN_RESET);
            Finish(IDCANCEL);
            return;
        default:
            return;
    }
}

// Returns the result given to Finish, or -1 if the sheet cannot be built or its first page refuses
// to open.
int PropertySheet::DoModal() {
    if (!Build()) {
        if (IsWindow()) DestroyWindow();
        return -1;
    }
    // Must come before the first page is activated, so that flags set in that page's handler win
    // over the stored ones.
    if (wizard_) SetWizardButtons(wizardButtons_);
    if (!SetActivePage(0)) {
        DestroyWindow();
        return -1;
    }
    ShowWindow(SW_SHOW);
    SetActiveWindow();
    const int result = RunModalLoop();
    // The pages' windows are destroyed, but the page objects belong to the caller, who can still
    // read their data.
    for (PropertyPage* p : pages_)
        if (p->IsWindow()) p->DestroyWindow();
    if (IsWindow()) DestroyWindow();
    return result;
}

bool PropertySheet::PreTranslateMessage(Message& message) {
    if (Window::PreTranslateMessage(message)) return true;
    if (message.id == WM_KEYDOWN) {
        Window* target = FromHandle(message.window);
        // A control that wants all keys keeps Enter and Escape for itself.
        const std::uint32_t code = target ? std::uint32_t(target->SendMessage(WM_GETDLGCODE)) : 0;
        if (!(code & DLGC_WANTALLKEYS)) {
            if (message.wParam == VK_ESCAPE) {
                PressButton(IDCANCEL);
                return true;
            }
            // Enter on a focused button is left to that button; elsewhere it presses the default
            // one.
            if (message.wParam == VK_RETURN && !dynamic_cast<Button*>(target)) {
                PressButton(wizard_ ? ((wizardButtons_ & PSWIZB_FINISH) ? ID_WIZFINISH : ID_WIZNEXT) : IDOK);
                return true;
            }
        }
    }
    // The active page's own keyboard handling (Tab among its controls).
    if (PropertyPage* page = GetActivePage()) return page->IsDialogMessage(message);
    return false;
}

std::intptr_t PropertySheet::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HighWord(wParam) == BN_CLICKED) {
                PressButton(int(LowWord(wParam)));
                return 0;
            }
            break;
        case WM_NOTIFY: {
            auto* h = reinterpret_cast<NotifyHeader*>(lParam);
            if (tabs_ && h && h->from == tabs_->Handle()) {
                // A non-zero answer tells the tab control to stay on the current tab.
                if (h->code == TCN_SELCHANGING)
                    return GetActivePage() && AskPage(*GetActivePage(), PSN_KILLACTIVE) != 0;
                if (h->code == TCN_SELCHANGE) {
                    const int want = tabs_->GetCurSel();
                    PropertyPage* old = GetActivePage();
                    // With no active page, SetActivePage skips PSN_KILLACTIVE, which the page
                    // already answered at TCN_SELCHANGING.
                    active_ = -1;  // already asked to leave
                    if (!SetActivePage(want)) {
                        // The new page refused, so the old index is looked up again and the tab is
                        // set back to match the page still showing.
                        active_ =
                            old ? int(std::find(pages_.begin(), pages_.end(), old) - pages_.begin()) : -1;
                        tabs_->SetCurSel(active_);
                    }
                    return 0;
                }
            }
            break;
        }
        case WM_CLOSE:
            // Goes the same way as Cancel, so the pages get PSN_RESET here too.
            PressButton(IDCANCEL);
            return 0;
        default:
            break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

}  // namespace platform

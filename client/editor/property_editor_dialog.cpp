/*
 * Edits record files in two ways at once: as raw text in a rich edit control, and property by
 * property through lists. Choosing a file loads the model, an object row selects one of its lines,
 * and a property row opens an edit box, a combo box or a choice list. All three editors end in
 * ApplyToText, which changes the model, then the preview, then that line of the text window. The
 * text window's modify flag tells of text not yet saved, so hand edits are taken into the model
 * before it is used. Closing hides the single window instead of destroying it.
 */
#include "editor/property_editor_dialog.h"

#include <cstdio>

#include "core/frame_services.h"
#include "editor/editor_prompt.h"
#include "editor/editor_text_window.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/controls_rich_edit.h"
#include "platform/message_map.h"
#include "platform/window_dc.h"
#include "sound/sound_tables.h"

using namespace property_editor_ids;

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
// SS_NOPREFIX shows an & in a path or an object's name as it is, instead of underlining the next
// letter.
constexpr std::uint32_t kText = platform::WS_VISIBLE | platform::SS_NOPREFIX;
// LVS_SHOWSELALWAYS keeps the chosen row marked while the focus is in a value editor or the text
// window.
constexpr std::uint32_t kList =
    kTab | platform::LVS_REPORT | platform::LVS_SINGLESEL | platform::LVS_SHOWSELALWAYS;
// A mouse click reports a selection change and then a click on the same row; a repeat within this
// time is dropped, so one quick click does not play the sound twice.
constexpr std::uint32_t kSoundReplayMs = 300;
constexpr int kMonsterPreviewFrame = 1;
// Compared with model_.FileIndex(), so these must follow the order in which RecordFileAt lists the
// files.
constexpr int kMonstersFile = 0, kItemsFile = 1, kSpellsFile = 2, kTrophiesFile = 3;
constexpr std::uintptr_t kPreviewTimer = 1;
constexpr std::uint32_t kPreviewTimerMs = 100;
constexpr int kIdColumnWidth = 35;
constexpr int kPropertyColumnWidth = 150;

// The value edit box and the value combo box are given the same place, since ShowValueEditor shows
// at most one of them at a time.
constexpr platform::DialogItemTemplate kItems[] = {
    {ControlKind::kComboBox, kIdcFiles, "", 7, 7, 100, 80, kTab | platform::CBS_DROPDOWNLIST},
    {ControlKind::kListView, kIdcObjects, "", 7, 24, 100, 130, kList, platform::WS_EX_CLIENTEDGE},
    // Only a place: the window paints the preview there.
    {ControlKind::kStatic, kIdcPreview, "", 112, 7, 110, 60, 0},
    {ControlKind::kListView, kIdcChoices, "", 112, 70, 110, 84, kList, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, kIdcHeader, "Properties for object #blah blah blah", 227, 7, 168, 10, kText},
    {ControlKind::kListView, kIdcProperties, "", 227, 20, 168, 120, kList, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcNew, "New", 7, 172, 30, 12, kTab},
    {ControlKind::kButton, kIdcCopy, "Copy", 40, 172, 30, 12, kTab},
    {ControlKind::kButton, kIdcDelete, "Delete Object", 73, 172, 56, 12, kTab},
    {ControlKind::kButton, kIdcSync, "Sync To (Edited) Text", 132, 172, 92, 12, kTab},
    {ControlKind::kStatic, kIdcPrompt, "", 7, 160, 388, 10, kText},
    {ControlKind::kEdit, kIdcValue, "", 212, 172, 183, 12, kTab | platform::ES_AUTOHSCROLL,
     platform::WS_EX_CLIENTEDGE},
    {ControlKind::kComboBox, kIdcValueList, "", 212, 172, 183, 120, kTab | platform::CBS_DROPDOWNLIST},
    // Never shown: values are chosen from the lists, and Enter and Escape do nothing here.
    {ControlKind::kButton, kIdcBrowse, "Browse", 360, 172, 35, 12, platform::WS_TABSTOP},
    {ControlKind::kButton, platform::IDOK, "OK", 300, 7, 40, 12, platform::WS_TABSTOP},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 350, 7, 40, 12, platform::WS_TABSTOP},
    {ControlKind::kStatic, kIdcStatus, "", 7, 190, 388, 10, kText},
    {ControlKind::kRichEdit, kIdcText, "", 7, 202, 388, 120,
     kTab | platform::ES_MULTILINE | platform::ES_AUTOHSCROLL | platform::ES_AUTOVSCROLL |
         platform::ES_WANTRETURN,
     platform::WS_EX_CLIENTEDGE},
};
// The style has no WS_VISIBLE: the window appears through ShowPropertyEditor.
constexpr platform::DialogTemplate kTemplate{
    222,
    "Generic Property Editor Thingy",
    platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU | platform::WS_THICKFRAME,
    0,
    0,
    402,
    328,
    kItems};

constexpr char kSaveQuestion[] =
    "This editor is a relatively new program feature.  Please make sure you have\r\n backed up your work "
    "before "
    "trusting this editor to write to disk...\r\n\r\nSave changes before exiting?";
constexpr char kNotYetText[] =
    "This button doesn't do anything yet.  Edit the text window directly, and then press SYNC button before "
    "editing properties.";

}  // namespace

// Built at the first call and kept until the program ends, so all callers share one editor with
// its loaded file and unsaved text.
CPropertyEditorDlg& ThePropertyEditor() {
    static CPropertyEditorDlg dialog;
    return dialog;
}

// The window is created just when there is none, so parent plays no part in a later showing.
// SelectFile comes last because it fills controls that exist only after creation. It also reads
// the file anew, asking first about unsaved changes.
void ShowPropertyEditor(platform::Window* parent, int file) {
    CPropertyEditorDlg& editor = ThePropertyEditor();
    if (!editor.IsWindow() && !editor.CreateModeless(parent)) return;
    editor.ShowWindow(platform::SW_SHOW);
    editor.SelectFile(file);
}

CPropertyEditorDlg::CPropertyEditorDlg() : platform::Dialog(kTemplate) {}

const platform::MessageMap& CPropertyEditorDlg::GetMessageMap() const {
    using namespace platform;
    using D = CPropertyEditorDlg;
    // The lists report both NM_CLICK and LVN_ITEMCHANGED: the first lets a row already selected be
    // clicked again, the second follows the arrow keys. Messages without an entry here go on to
    // the base dialog's map.
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnControl(CBN_SELCHANGE, kIdcFiles, &D::OnFileList),
                                    OnControl(EN_CHANGE, kIdcValue, &D::OnEditChange),
                                    OnControl(CBN_SELCHANGE, kIdcValueList, &D::OnComboChange),
                                    OnCommand(kIdcSync, &D::OnSync),
                                    OnCommand(kIdcNew, &D::OnNotYet),
                                    OnCommand(kIdcCopy, &D::OnNotYet),
                                    OnCommand(kIdcDelete, &D::OnNotYet),
                                    OnNotify(NM_CLICK, kIdcObjects, &D::OnListNotify),
                                    OnNotify(NM_CLICK, kIdcProperties, &D::OnListNotify),
                                    OnNotify(NM_CLICK, kIdcChoices, &D::OnListNotify),
                                    OnNotify(LVN_ITEMCHANGED, kIdcObjects, &D::OnListNotify),
                                    OnNotify(LVN_ITEMCHANGED, kIdcProperties, &D::OnListNotify),
                                    OnNotify(LVN_ITEMCHANGED, kIdcChoices, &D::OnListNotify),
                                    OnMessage(WM_SIZE, &D::OnSize),
                                    OnMessage(WM_PAINT, &D::OnPaint),
                                    OnMessage(WM_TIMER, &D::OnTimer),
                                    OnMessage(WM_GETMINMAXINFO, &D::OnGetMinMaxInfo),
                                    OnMessage(WM_LBUTTONDOWN, &D::OnLButtonDown),
                                    OnMessage(WM_MOUSEMOVE, &D::OnMouseMove),
                                    OnMessage(WM_LBUTTONUP, &D::OnLButtonUp),
                                    OnNotify(LVN_COLUMNCLICK, kIdcObjects, &D::OnListNotify),
                                }};
    return map;
}

bool CPropertyEditorDlg::OnInitDialog() {
    timerRunning_ = false;  // a window made again starts without its timer
    // The combo box must list the files in index order, because OnFileList passes its row straight
    // to SelectFile as the file index.
    if (auto* files = Item<platform::ComboBox>(kIdcFiles))
        for (int i = 0; i < kRecordFileCount; ++i) files->AddString(RecordFileAt(i).entry);
    if (auto* objects = Item<platform::ListView>(kIdcObjects)) {
        objects->InsertColumn(0, "ID#", platform::LVCFMT_LEFT, kIdColumnWidth);
        // The last column takes the width that is left: a client width of 200 gives 165 beside the
        // 35 of the ID column.
        objects->InsertColumn(1, "Object", platform::LVCFMT_LEFT,
                              objects->GetClientRect().right - kIdColumnWidth);
        objects->SetExtendedStyle(objects->GetExtendedStyle() | platform::LVS_EX_FULLROWSELECT);
    }
    if (auto* props = Item<platform::ListView>(kIdcProperties)) {
        props->InsertColumn(0, "Property", platform::LVCFMT_LEFT, kPropertyColumnWidth);
        props->InsertColumn(1, "Value", platform::LVCFMT_LEFT,
                            props->GetClientRect().right - kPropertyColumnWidth);
        props->SetExtendedStyle(props->GetExtendedStyle() | platform::LVS_EX_FULLROWSELECT);
    }
    if (auto* choices = Item<platform::ListView>(kIdcChoices)) {
        choices->InsertColumn(0, "Choices", platform::LVCFMT_LEFT, choices->GetClientRect().right);
        choices->SetExtendedStyle(choices->GetExtendedStyle() | platform::LVS_EX_FULLROWSELECT);
        choices->ShowWindow(platform::SW_HIDE);
    }
    if (auto* text = Item<platform::RichEdit>(kIdcText)) SetUpEditorTextWindow(*text, textFont_);
    if (platform::Window* w = GetDlgItem(kIdcValueList)) w->ShowWindow(platform::SW_HIDE);
    if (platform::Window* w = GetDlgItem(kIdcValue)) w->ShowWindow(platform::SW_HIDE);
    LayOut();
    return platform::Dialog::OnInitDialog();
}

// With descriptor_ at -1, ApplyToText and OnChoicePicked ignore further input until a property is
// chosen again, and the emptied choices_ leaves no row to pick. The object list, the text window
// and the preview are not touched.
void CPropertyEditorDlg::SetState0() {
    descriptor_ = propertyRow_ = -1;
    SetDlgItemText(kIdcPrompt, "Select an object to edit");
    SetDlgItemText(kIdcHeader, "No Object Selected");
    if (auto* props = Item<platform::ListView>(kIdcProperties)) props->DeleteAllItems();
    if (platform::Window* w = GetDlgItem(kIdcValueList)) w->ShowWindow(platform::SW_HIDE);
    if (platform::Window* w = GetDlgItem(kIdcValue)) w->ShowWindow(platform::SW_HIDE);
    if (platform::Window* w = GetDlgItem(kIdcChoices)) w->ShowWindow(platform::SW_HIDE);
    if (platform::Window* w = GetDlgItem(kIdcBrowse)) w->ShowWindow(platform::SW_HIDE);
    choices_ = ChoiceList{};
}

// Runs for each property of a newly chosen object and again after each edit, so the four values
// that need a Reload cause one only when they differ from the current value. The image name, frame
// and element are just stored for the refresh that the callers do afterwards.
void CPropertyEditorDlg::TakeIntoPreview(const PropertyDescriptor& d, const std::string& value) {
    const int n = PropertyNumber(value);
    if (d.kind == kKindImage) preview_.wantedName = value;
    if (d.kind == kKindColorTable && n != preview_.colorTable) {
        preview_.colorTable = n;
        preview_.Reload();
    }
    if (d.kind == kKindFrame) preview_.frame = n;
    if (d.kind == kKindEquipClass && n != preview_.equipClass) {
        preview_.equipClass = n;
        preview_.Reload();
    }
    if (d.role == kRoleArtVariant && n != preview_.artVariant) {
        preview_.artVariant = n;
        preview_.Reload();
    }
    if (d.role == kRoleTransparency && n != preview_.transparency) {
        preview_.transparency = n;
        preview_.Reload();
    }
    if (d.role == kRoleElement) preview_.element = n;
}

// Without a selected object the preview data stays as it is, but the box is still invalidated. The
// drawing itself is left to OnPaint.
void CPropertyEditorDlg::RefreshPreview() {
    platform::Window* box = GetDlgItem(kIdcPreview);
    if (model_.SelectedLine() >= 0) {
        if (model_.FileIndex() == kMonstersFile) RefreshMonsterPreview(preview_);
        if (model_.FileIndex() == kItemsFile) RefreshItemPreview(preview_);
        if (model_.FileIndex() == kTrophiesFile) RefreshTrophyPreview(preview_);
        if (model_.FileIndex() == kSpellsFile && box != nullptr) {
            const platform::Rect r = box->GetClientRect();
            // The spell preview also depends on the size of the box and the current tick, which is
            // why the timer has to keep calling this.
            RefreshSpellPreview(preview_, r.Width(), r.Height(), platform::clock::TickCount());
        }
    }
    if (box != nullptr) {
        // The dialog paints the preview itself, so the box's rectangle is converted to the
        // dialog's client coordinates. Passing false skips erasing the background, which would
        // flicker at ten redraws a second.
        const platform::Rect r = ScreenToClient(box->GetWindowRect());
        InvalidateRect(&r, false);
    }
}

// The timer runs whichever file is open, but only the spell preview changes with time.
void CPropertyEditorDlg::OnTimer(std::uintptr_t id) {
    if (id == kPreviewTimer && model_.FileIndex() == kSpellsFile) RefreshPreview();
}

void CPropertyEditorDlg::OnPaint() {
    platform::PaintDc dc(*this);
    platform::Window* box = GetDlgItem(kIdcPreview);
    if (box == nullptr) return;
    const platform::Rect r = ScreenToClient(box->GetWindowRect());
    // A one-pixel border, light at the top and left and dark at the bottom and right, drawn even
    // when there is no image.
    dc.FillSolidRect({r.left, r.top, r.right, r.top + 1}, platform::Rgb(255, 255, 255));
    dc.FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, platform::Rgb(255, 255, 255));
    dc.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, platform::Rgb(0, 0, 0));
    dc.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, platform::Rgb(0, 0, 0));
    if (!preview_.image.IsLoaded() || preview_.cellWidth < 1) return;
    dc.SelectPalette(GamePalette());
    // A monster shows its standing frame.
    int frame = preview_.frame;
    if (model_.FileIndex() == kMonstersFile) frame = kMonsterPreviewFrame;
    if (model_.FileIndex() == kSpellsFile) frame = SpellPreviewFrame(preview_);
    // Frames lie side by side, cellWidth apart. The first column of the cell and the top row of
    // the image are left out: with a cellWidth of 40, frame 2 starts at 80 and columns 81 to 119
    // are drawn inside the border.
    const int left = frame * preview_.cellWidth;
    const platform::Rect source{left + 1, 1, left + preview_.cellWidth, preview_.image.GetHeight()};
    const platform::Rect dest{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    preview_.image.Draw(dc, &dest, &source);
}

// The combo box is set from the model, not from the argument. If the user cancels the save
// question while going from file 0 to file 2, the model still holds file 0, the object list stays
// and the combo box returns to 0. The second test fills the list when the model is on the wanted
// file although the load gave no number above 0.
void CPropertyEditorDlg::SelectFile(int file) {
    file = std::clamp(file, 0, kRecordFileCount - 1);
    SetState0();
    preview_.Reset();
    if (LoadDataFile(file) > 0 || model_.FileIndex() == file) FillObjects();
    if (auto* files = Item<platform::ComboBox>(kIdcFiles)) files->SetCurSel(model_.FileIndex());
    RefreshPreview();
    // Close stops the timer, so the next showing starts it here. If SetTimer fails, timerRunning_
    // stays false and the next SelectFile tries again.
    if (!timerRunning_) timerRunning_ = SetTimer(kPreviewTimer, kPreviewTimerMs) != 0;
}

// Returns -1 when QuerySaveText says to stop, 0 when the file cannot be read, and otherwise what
// LoadFile returned, which may also be 0. In the first two cases the text window keeps its
// contents.
int CPropertyEditorDlg::LoadDataFile(int file) {
    if (!QuerySaveText()) return -1;
    const int read = model_.LoadFile(file);
    if (read < 0) {
        SetDlgItemText(kIdcStatus,
                       "Cannot read " + PropertyEditorModel::PathOf(file) + "; the file was not changed.");
        return 0;
    }
    SetDlgItemText(kIdcStatus,
                   std::string("File: ") + model_.File().fileName +
                       " - (If you manually edit the text window, press SYNC before editing properties "
                       "again.)");
    SetEditorText();
    // QuerySaveText looks at the control's flag and the model's, so both are cleared for a freshly
    // read file.
    if (auto* text = Item<platform::RichEdit>(kIdcText)) text->SetModify(false);
    model_.SetModified(false);
    return read;
}

// Replacing the text marks the control as modified, so the flag is read before and put back
// afterwards. The caret ends at the top.
void CPropertyEditorDlg::SetEditorText() {
    if (auto* text = Item<platform::RichEdit>(kIdcText)) {
        bool modified = text->GetModify();
        text->SetSel(0, -1);
        text->ReplaceSel(model_.Text());
        text->SetModify(modified);
        text->SetSel(0, 0);
    }
}

// Returns 1 when the caller may go on, and 0 when it must stop because the user cancelled or the
// write failed. Hand edits go into the model before the question, so that Save writes what the
// window shows. On the paths that return 0 the control's modify flag is left alone, so hand edits
// raise the question again next time.
int CPropertyEditorDlg::QuerySaveText() {
    auto* text = Item<platform::RichEdit>(kIdcText);
    const bool handEdited = text != nullptr && text->GetModify();
    if (!handEdited && !model_.Modified()) return 1;
    if (handEdited) model_.SetText(text->GetText());
    const std::string caption = "File (" + model_.Path() + ") Has Changed";
    switch (EditorAsk(kSaveQuestion, caption, kBoxYesNoCancel)) {
        case kAnswerYes:
            if (!model_.Save()) {
                EditorAsk("The file could not be written:\r\n\r\n" + model_.Path() +
                              "\r\n\r\nYour changes are still "
                              "in the text window.",
                          "Not Saved", kBoxOk);
                return 0;
            }
            break;
        case kAnswerNo:
            // Drops just the mark, not the edited text; that stays until the next load replaces
            // it.
            model_.SetModified(false);
            break;
        default:
            return 0;
    }
    if (text != nullptr) text->SetModify(false);
    return 1;
}

// The model builds its list only when it has none, so an order made by SortObjects survives the
// refill. Each row carries its object's line number as item data, and rows are matched by that
// number, not by position. The list must therefore be refilled when lines move.
void CPropertyEditorDlg::FillObjects() {
    auto* list = Item<platform::ListView>(kIdcObjects);
    if (list == nullptr) return;
    list->DeleteAllItems();
    if (model_.Objects().empty()) model_.BuildObjectList();
    for (const ObjectRow& row : model_.Objects()) {
        int item = list->InsertItem(list->GetItemCount(), row.id);
        list->SetItemText(item, 1, row.name);
        list->SetItemData(item, std::uintptr_t(row.line));
    }
}

void CPropertyEditorDlg::OnObjectChosen(int row) {
    auto* list = Item<platform::ListView>(kIdcObjects);
    if (list == nullptr || row < 0 || row >= list->GetItemCount()) return;
    // Comes before SelectObject, so that the object is read from the text as it now stands in the
    // window.
    TakeHandEdits();
    if (!model_.SelectObject(int(list->GetItemData(row)))) return;
    if (auto* text = Item<platform::RichEdit>(kIdcText)) {
        const int start = text->LineIndex(model_.SelectedLine());
        if (start >= 0) text->SetSel(start, start);
    }
    descriptor_ = propertyRow_ = -1;
    // Zeroed so that a property the new object lacks does not keep the previous object's value in
    // the preview.
    preview_.colorTable = preview_.frame = preview_.equipClass = preview_.artVariant = 0;
    preview_.transparency = preview_.element = 0;
    FillProperties();
    SetDlgItemText(kIdcPrompt, "Select property to be changed");
}

// Item data holds the index into File().properties, which OnPropertyChosen reads back as
// descriptor_, so a row's position need not equal its descriptor. The preview takes the values
// from ValueText, not the row's display text, and is refreshed once at the end, when all of them
// are in.
void CPropertyEditorDlg::FillProperties() {
    SetDlgItemText(kIdcHeader, model_.Header());
    auto* props = Item<platform::ListView>(kIdcProperties);
    if (props == nullptr) return;
    props->DeleteAllItems();
    for (const PropertyRow& row : model_.Properties()) {
        int item = props->InsertItem(props->GetItemCount(), row.label);
        props->SetItemText(item, 1, row.value);
        props->SetItemData(item, std::uintptr_t(row.descriptor));
        TakeIntoPreview(model_.File().properties[row.descriptor], model_.ValueText(row.descriptor));
    }
    if (model_.FileIndex() == kSpellsFile) SetUpSpellSparkles(preview_, model_.Args());
    RefreshPreview();
}

// One mouse click arrives both as a selection change and as a click. The test against propertyRow_
// drops the second, so the value editor is not filled again.
void CPropertyEditorDlg::OnPropertyChosen(int row) {
    auto* props = Item<platform::ListView>(kIdcProperties);
    if (props == nullptr || row < 0 || row >= props->GetItemCount() || row == propertyRow_) return;
    propertyRow_ = row;
    descriptor_ = int(props->GetItemData(row));
    ShowValueEditor();
}

// Hides all three value editors and then shows the one that suits the kind: the combo box for
// labelled numbers, the choice list for the kinds BuildChoiceList serves, the edit box for the
// rest.
void CPropertyEditorDlg::ShowValueEditor() {
    const PropertyDescriptor& d = model_.File().properties[descriptor_];
    const std::string value = model_.ValueText(descriptor_);
    SetDlgItemText(kIdcPrompt, KindPrompt(d));
    platform::Window* edit = GetDlgItem(kIdcValue);
    auto* combo = Item<platform::ComboBox>(kIdcValueList);
    if (edit) edit->ShowWindow(platform::SW_HIDE);
    if (combo) combo->ShowWindow(platform::SW_HIDE);
    if (platform::Window* w = GetDlgItem(kIdcChoices)) w->ShowWindow(platform::SW_HIDE);
    if (d.kind == kKindLabelled && combo != nullptr) {
        combo->ResetContent();
        const int number = PropertyNumber(value);
        // Numbers without a label are skipped, so rows and numbers drift apart: with a minimum of
        // 1 and no label for 2, number 3 lands in row 1. The number is therefore kept as item
        // data. An empty value selects no row.
        for (int n = d.minimum; n <= d.maximum; ++n) {
            std::string label = ChoiceLabel(d.choices, n);
            if (label.empty()) continue;
            int index = combo->AddString(label);
            combo->SetItemData(index, std::uintptr_t(std::intptr_t(n)));
            if (n == number && !value.empty()) combo->SetCurSel(index);
        }
        combo->ShowWindow(platform::SW_SHOW);
        return;
    }
    // A range test, which relies on the choice-list kinds standing together in the enumeration
    // from kKindElement to kKindSpell.
    if (d.kind >= kKindElement && d.kind <= kKindSpell) {
        FillChoices(d, value);
        return;
    }
    if (edit != nullptr) {
        // Setting the text raises EN_CHANGE just as typing does. Without the flag, OnEditChange
        // would apply the value and mark the file as changed merely because a property was opened.
        ignoreEdit_ = true;
        SetDlgItemText(kIdcValue, value);
        ignoreEdit_ = false;
        edit->ShowWindow(platform::SW_SHOW);
    }
}

// Rows go into the list in the order of choices_.rows, so OnChoicePicked can use a list row
// directly as an index into choices_.
void CPropertyEditorDlg::FillChoices(const PropertyDescriptor& d, const std::string& value) {
    auto* list = Item<platform::ListView>(kIdcChoices);
    if (list == nullptr) return;
    choices_ = BuildChoiceList(d, value, preview_.FrameCount());
    list->DeleteAllItems();
    for (const ChoiceRow& row : choices_.rows) list->InsertItem(list->GetItemCount(), row.text);
    lastChoice_ = choices_.selected;
    if (lastChoice_ >= 0) {
        // Makes OnListNotify ignore this selection. As lastChoice_ is already set, OnChoicePicked
        // would otherwise take it for a repeated click and could play the sound as soon as the
        // property is opened.
        selectingItself_ = true;
        list->SetItemState(lastChoice_, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
        selectingItself_ = false;
        list->EnsureVisible(lastChoice_);
    }
    list->ShowWindow(platform::SW_SHOW);
}

void CPropertyEditorDlg::OnChoicePicked(int row) {
    if (descriptor_ < 0 || row < 0 || row >= int(choices_.rows.size())) return;
    const PropertyDescriptor& d = model_.File().properties[descriptor_];
    const ChoiceRow& chosen = choices_.rows[std::size_t(row)];
    const std::uint32_t now = platform::clock::TickCount();
    if (row == lastChoice_) {
        // Clicking the chosen sound again plays it again, though not in a burst.
        if (d.kind == kKindSound && now - lastSoundTick_ > kSoundReplayMs) {
            PlaySoundByName(chosen.text);
            lastSoundTick_ = now;
        }
        return;
    }
    // Stored before the value is applied, so the second report of the same click ends in the
    // branch above and writes nothing.
    lastChoice_ = row;
    if (d.kind == kKindSound) {
        PlaySoundByName(chosen.text);
        lastSoundTick_ = now;
    }
    ApplyToText(ChoiceValueText(d, chosen));
}

// The modify flag is left set after the copy, because the text is still unsaved.
void CPropertyEditorDlg::TakeHandEdits() {
    auto* text = Item<platform::RichEdit>(kIdcText);
    if (text != nullptr && text->GetModify()) model_.TakeText(text->GetText());
}

// Selects from the start of the line to the start of the next, so the line break is replaced too
// and WholeLine has to supply it. For the last line LineIndex gives -1, which as the end of a
// selection means the end of the text. The model's line numbers serve as the control's, so lines
// must not wrap.
void CPropertyEditorDlg::ReplaceObjectLine() {
    auto* text = Item<platform::RichEdit>(kIdcText);
    const int line = model_.SelectedLine();
    if (text == nullptr || line < 0) return;
    const int start = text->LineIndex(line);
    if (start < 0) return;
    const int next = text->LineIndex(line + 1);
    text->SetSel(start, next);
    text->ReplaceSel(model_.WholeLine(line));
    // Makes QuerySaveText ask before the change is lost, and makes the next TakeHandEdits read the
    // line back.
    text->SetModify(true);
    text->SetSel(start, start);
}

// Hand edits are taken first, because the line written back at the end is the model's copy and
// would otherwise overwrite them. A value that is not applied returns before the lists, the
// preview or the text change. Once applied, the value is read back from the model instead of being
// reused from the argument.
void CPropertyEditorDlg::ApplyToText(const std::string& text) {
    if (descriptor_ < 0) return;
    TakeHandEdits();
    switch (model_.ApplyValue(descriptor_, text)) {
        case ApplyResult::kReadOnly:
            EditorAsk(kReadOnlyText, kReadOnlyCaption, kBoxOk);
            return;
        case ApplyResult::kRefused:
            EditorAsk("A value may not hold a double quote (\").", "Not Written", kBoxOk);
            return;
        case ApplyResult::kNoObject:
            return;
        case ApplyResult::kApplied:
            break;
    }
    const PropertyDescriptor& d = model_.File().properties[descriptor_];
    if (auto* props = Item<platform::ListView>(kIdcProperties))
        props->SetItemText(propertyRow_, 1, DisplayValue(d, model_.ValueText(descriptor_)));
    TakeIntoPreview(d, model_.ValueText(descriptor_));
    if (model_.FileIndex() == kSpellsFile) SetUpSpellSparkles(preview_, model_.Args());
    RefreshPreview();
    if (d.role == kRoleName)
        if (auto* objects = Item<platform::ListView>(kIdcObjects)) {
            // Looked up by line number, since a sorted list need not follow the order of the
            // lines.
            int row = objects->FindItemByData(std::uintptr_t(model_.SelectedLine()));
            if (row >= 0) objects->SetItemText(row, 1, model_.ValueText(descriptor_));
        }
    ReplaceObjectLine();
}

void CPropertyEditorDlg::OnValueTyped(const std::string& text) {
    ApplyToText(text);
}

void CPropertyEditorDlg::OnEditChange() {
    if (ignoreEdit_) return;
    // At most the first 999 characters of what was typed are applied.
    OnValueTyped(GetDlgItemText(kIdcValue).substr(0, 999));
}

void CPropertyEditorDlg::OnValuePicked(int index) {
    auto* combo = Item<platform::ComboBox>(kIdcValueList);
    if (combo == nullptr || index < 0) return;
    // The signed conversion restores negative numbers: -1, held as unsigned item data, is written
    // as "-1" and not as a huge number.
    ApplyToText(std::to_string(std::intptr_t(combo->GetItemData(index))));
}

void CPropertyEditorDlg::OnComboChange() {
    if (auto* combo = Item<platform::ComboBox>(kIdcValueList)) OnValuePicked(combo->GetCurSel());
}

void CPropertyEditorDlg::OnFileList() {
    auto* files = Item<platform::ComboBox>(kIdcFiles);
    if (files == nullptr) return;
    const int wanted = files->GetCurSel();
    // Picking the file that is already open neither reloads it nor asks about saving.
    if (wanted != model_.FileIndex()) SelectFile(wanted);
}

// Hands the edited text to the model and rebuilds the lists from it. The selected object's first
// argument, its id, is noted before the text is replaced, since edits may have moved its line, and
// Sync receives it to select the object again.
void CPropertyEditorDlg::OnSync() {
    std::optional<int> id;
    if (model_.SelectedLine() >= 0 && !model_.Args().empty()) id = PropertyNumber(model_.Args()[0]);
    if (auto* text = Item<platform::RichEdit>(kIdcText)) {
        // The mark of unsaved changes moves from the control to the model. Clearing the control's
        // flag without this would let the window close without a question.
        bool modified = text->GetModify() || model_.Modified();
        model_.SetText(text->GetText());
        model_.SetModified(modified);
        text->SetModify(false);
    }
    SetState0();
    model_.Sync(id);
    FillObjects();
    if (model_.SelectedLine() < 0) return;
    auto* list = Item<platform::ListView>(kIdcObjects);
    const int row = list ? list->FindItemByData(std::uintptr_t(model_.SelectedLine())) : -1;
    if (row < 0) return;
    // Suppresses the notification of this selection, so that the direct call below is the one that
    // loads the object.
    selectingItself_ = true;
    list->SetItemState(row, platform::LVIS_SELECTED | platform::LVIS_FOCUSED,
                       platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
    selectingItself_ = false;
    list->EnsureVisible(row);
    OnObjectChosen(row);
}

void CPropertyEditorDlg::OnNotYet() {
    EditorAsk(kNotYetText, "Not Yet Implemented", kBoxOk);
}

void CPropertyEditorDlg::OnListNotify(platform::NotifyHeader* header, std::intptr_t*) {
    if (header == nullptr) return;
    // Also used for NM_CLICK, whose structure begins with the same fields. A click beside the rows
    // gives an iItem of -1, which the three handlers reject.
    auto* info = reinterpret_cast<platform::NmListView*>(header);
    if (header->code == platform::LVN_COLUMNCLICK) {
        // For a column click iSubItem is the column. FillObjects then shows the model's new order.
        model_.SortObjects(info->iSubItem);
        if (auto* list = Item<platform::ListView>(kIdcObjects)) list->DeleteAllItems();
        FillObjects();
        return;
    }
    if (header->code == platform::LVN_ITEMCHANGED) {
        // Arrow keys move the selection as a click does; the editor's own selections are no choice.
        const bool newlySelected =
            (info->uNewState & platform::LVIS_SELECTED) && !(info->uOldState & platform::LVIS_SELECTED);
        if (!newlySelected || selectingItself_) return;
    }
    if (header->idFrom == std::uintptr_t(kIdcChoices))
        OnChoicePicked(info->iItem);
    else if (header->idFrom == std::uintptr_t(kIdcObjects))
        OnObjectChosen(info->iItem);
    else
        OnPropertyChosen(info->iItem);
}

// WM_CLOSE is kept from the base dialog, so the window and its controls survive for the next
// ShowPropertyEditor.
std::intptr_t CPropertyEditorDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
    if (message != platform::WM_CLOSE) return platform::Dialog::WindowProc(message, wParam, lParam);
    Close();
    return 0;
}

// The window stays open when the user cancels or the save fails. Once hidden it needs no
// animation, so the timer stops until SelectFile starts it again.
void CPropertyEditorDlg::Close() {
    if (!QuerySaveText()) return;
    if (timerRunning_) KillTimer(kPreviewTimer);
    timerRunning_ = false;
    ShowWindow(platform::SW_HIDE);
}

/*
 * Edits the table of object images, which are named rectangles within one shared picture, and lets
 * the user pick one of them for a link. List rows carry the record's table index as data, because
 * unused records are skipped and row numbers differ from indices. In the editor, selecting a row
 * sets the map editor's current object, which the preview and the rectangle change then use.
 * Adding, changing and removing work on the table in memory and set objectsChanged_; saving writes
 * the table to its file and discarding reads it back. The picker shares the row filling and
 * preview drawing, but keeps its selection in chosen.
 */
#include "editor/object_editor_dialog.h"

#include <algorithm>
#include <cstdio>

#include "core/game_messages.h"
#include "editor/editor_prompt.h"
#include "editor/editor_services.h"
#include "editor/world_editor_state.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/controls_list_view.h"
#include "platform/message_map.h"
#include "platform/window_dc.h"
#include "play/map/map_editing.h"
#include "play/map/map_links.h"
#include "play/map/map_state.h"
#include "play/map/map_window.h"
#include "world/fixed_text.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
// SS_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
constexpr std::uint32_t kText = platform::WS_VISIBLE | platform::SS_NOPREFIX;
// With single selection, asking for the first selected row gives the whole selection. The
// selection stays visible while the focus is in the name field or on a button.
constexpr std::uint32_t kList = kTab | platform::LVS_REPORT | platform::LVS_SINGLESEL | platform::LVS_SHOWSELALWAYS;
// Fills the preview frame before drawing, and is all that shows when there is no object to draw.
constexpr platform::Colour kSheetTransparent = platform::Rgb(0, 0x80, 0x80);
// In pixels, between the list and the right and bottom edges of the client area.
constexpr int kEdgeGap = 4;

// Positions are in dialog units. The area below the last button, which ends at 116 + 14 = 130, is
// left free for the preview, which starts at 134 and is painted without a control.
constexpr platform::DialogItemTemplate kItems[] = {
    {ControlKind::kButton, kIdcObjectZoomOut, "--", 4, 4, 16, 12, kTab},
    {ControlKind::kStatic, kIdcObjectZoom, "zoom", 22, 6, 24, 10, kText | platform::SS_CENTER},
    {ControlKind::kButton, kIdcObjectZoomIn, "+", 48, 4, 16, 12, kTab},
    {ControlKind::kStatic, -1, "Object Name:", 4, 22, 50, 10, kText},
    {ControlKind::kEdit, kIdcObjectName, "", 4, 32, 100, 12, kTab | platform::ES_AUTOHSCROLL, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcObjectAdd, "Add Object", 4, 48, 60, 14, kTab},
    {ControlKind::kButton, kIdcObjectChange, "Change Rectngl", 4, 64, 60, 14, kTab},
    {ControlKind::kButton, kIdcObjectRemove, "Remove Object", 4, 80, 60, 14, kTab},
    {ControlKind::kButton, kIdcObjectSave, "Save Work", 4, 100, 60, 14, kTab},
    {ControlKind::kButton, kIdcObjectDiscard, "Discard Work", 4, 116, 60, 14, kTab},
    {ControlKind::kListView, kIdcObjectList, "", 110, 4, 110, 200, kList, platform::WS_EX_CLIENTEDGE},
};
// The thick frame makes the window resizable; OnSized then stretches the list.
constexpr platform::DialogTemplate kTemplate{
    kObjectEditorTemplate,
    "Object Editor",
    platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU | platform::WS_THICKFRAME,
    0,
    0,
    224,
    208,
    kItems};

constexpr platform::DialogItemTemplate kPickerItems[] = {
    {ControlKind::kStatic, -1, "Note: these images are created via the 'Object Editor'", 4, 4, 200, 10, kText},
    {ControlKind::kListView, kIdcPickerList, "", 4, 16, 100, 120, kList, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, platform::IDOK, "OK", 100, 140, 50, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 154, 140, 50, 14, kTab},
};
constexpr platform::DialogTemplate kPickerTemplate{0,
                                                   "Select New Image For Link",
                                                   platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                                                       platform::DS_MODALFRAME | platform::DS_CENTER,
                                                   0,
                                                   0,
                                                   208,
                                                   158,
                                                   kPickerItems};

// Set when the dialog is initialised and cleared by its destructor, so that
// ObjectEditorSelectObject can find the editor without owning it.
CObjectEditorDlg*& Instance() {
    static CObjectEditorDlg* editor = nullptr;
    return editor;
}

// Row and table index drift apart as soon as a record is unused: with records 0 and 2 in use, row
// 1 carries 2. Code that has a row must go through its item data to reach the record.
void FillObjectRows(platform::ListView& list) {
    list.DeleteAllItems();
    auto objects = TheObjectImages();
    for (int i = 0; i < int(objects.size()); ++i) {
        const ObjectImage& object = objects[std::size_t(i)];
        if (!object.inUse) continue;
        const int row = list.InsertItem(list.GetItemCount(), ObjectRowText(object, i));
        list.SetItemData(row, std::uintptr_t(i));
    }
}

// Index -1 addresses all rows, so the old selection and focus are cleared first. A negative row
// stops there and leaves nothing selected.
void SelectListRow(platform::ListView& list, int row) {
    list.SetItemState(-1, 0, platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
    if (row < 0) return;
    list.SetItemState(row, platform::LVIS_SELECTED | platform::LVIS_FOCUSED,
                      platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
    list.EnsureVisible(row);
}

// The preview areas, in dialog units (painted by the dialogs themselves).
constexpr platform::Rect kEditorPreviewUnits{4, 134, 104, 204};
// Starts to the right of the picker's list, which ends at 4 + 100 = 104, and has the same top and
// bottom.
constexpr platform::Rect kPickerPreviewUnits{110, 16, 204, 136};

}  // namespace

// Takes the first unused slot, so the index of a removed object is given out again. A full table
// is left unchanged and gives -1.
int AddObjectImage(std::span<ObjectImage> table, std::string_view name, const ObjectRect& rect) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        ObjectImage& object = table[i];
        if (object.inUse) continue;
        object.inUse = 1;
        // The slot may still hold a removed object's name; clearing the whole field keeps the tail
        // of a longer one out of the record.
        std::fill(std::begin(object.name), std::end(object.name), '\0');
        CopyFixedText(object.name, kObjectNameChars + 1, name);
        object.rect = rect;
        return int(i);
    }
    return -1;
}

// The search stops after kObjectNameChars characters, so a name that fills the field without a
// terminator is not read past its end.
std::string ObjectName(const ObjectImage& object) {
    // A stale longer name in a reused record is never shown.
    const char* end = std::find(object.name, object.name + kObjectNameChars, '\0');
    return std::string(object.name, end);
}

// The index tells objects of the same name apart, as in "Door [7]".
std::string ObjectRowText(const ObjectImage& object, int index) {
    return ObjectName(object) + " [" + std::to_string(index) + "]";
}

// Draws at original size, centred in the frame; an object larger than the frame is cut at the
// right and bottom. In a frame 100 wide, an object 40 wide starts at offset 30, while one 160 wide
// starts at 0 and shows its first 100 columns.
void DrawObjectPreview(platform::DeviceContext& dc, const platform::Rect& frame, int object) {
    dc.FillSolidRect(frame, kSheetTransparent);
    auto objects = TheObjectImages();
    CDIB& picture = TheWorldPictures().objects;
    // The index may be -1 for no selection, or name a record that has since been removed; the
    // frame then keeps its plain fill.
    if (object < 0 || std::size_t(object) >= objects.size() || !objects[std::size_t(object)].inUse ||
        !picture.IsLoaded())
        return;
    const ObjectRect& r = objects[std::size_t(object)].rect;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    const int x = frame.left + std::max(0, (frame.right - frame.left - w) / 2);
    const int y = frame.top + std::max(0, (frame.bottom - frame.top - h) / 2);
    const platform::Rect dest{x, y, std::min(x + w, frame.right), std::min(y + h, frame.bottom)};
    // The source is cut to the size of the destination, so the two stay equal and the picture is
    // not scaled.
    const platform::Rect clipped{r.left, r.top, r.left + (dest.right - dest.left), r.top + (dest.bottom - dest.top)};
    picture.Draw(dc, &dest, &clipped);
}

std::string ObjectImagesPath() {
    return TheWorldState().mapsFolder + "\\objects.obr";
}

// ---- object editor ----

CObjectEditorDlg::CObjectEditorDlg() : EditorToolDialog(kTemplate, "ObjectEditor") {}

// The check keeps the destruction of one editor from clearing the entry of another that has
// registered since.
CObjectEditorDlg::~CObjectEditorDlg() {
    if (Instance() == this) Instance() = nullptr;
}

// Clicks and item changes share one handler, which tells them apart by the notification code.
const platform::MessageMap& CObjectEditorDlg::GetMessageMap() const {
    using namespace platform;
    using D = CObjectEditorDlg;
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnCommand(kIdcObjectZoomOut, &D::OnZoomOut),
                                    OnCommand(kIdcObjectZoomIn, &D::OnZoomIn),
                                    OnCommand(kIdcObjectAdd, &D::OnAdd),
                                    OnCommand(kIdcObjectChange, &D::OnChangeRect),
                                    OnCommand(kIdcObjectRemove, &D::OnRemove),
                                    OnCommand(kIdcObjectSave, &D::OnSave),
                                    OnCommand(kIdcObjectDiscard, &D::OnDiscard),
                                    OnNotify(NM_CLICK, kIdcObjectList, &D::OnListNotify),
                                    OnNotify(LVN_ITEMCHANGED, kIdcObjectList, &D::OnListNotify),
                                }};
    return map;
}

// Sets up the column but adds no rows; those come from FillObjectList. The closing OnSized call
// fits the list to the window's actual size.
bool CObjectEditorDlg::OnInitDialog() {
    Instance() = this;
    TheMapEditor().objectZoom = 4;
    if (auto* list = Item<platform::ListView>(kIdcObjectList)) {
        list->InsertColumn(0, "Object Name", platform::LVCFMT_LEFT, 100);
        list->SetExtendedStyle(list->GetExtendedStyle() | platform::LVS_EX_FULLROWSELECT);
    }
    const bool focus = EditorToolDialog::OnInitDialog();
    OnSized();
    return focus;
}

// Takes an object index, not a row. listReady_ is off during the rebuild so that the list's own
// notifications do not select rows halfway through. An object that is no longer listed leaves
// nothing selected and the current object at -1.
void CObjectEditorDlg::FillObjectList(int select) {
    listReady_ = false;
    TheMapEditor().currentObject = -1;
    auto* list = Item<platform::ListView>(kIdcObjectList);
    if (!list) return;
    FillObjectRows(*list);
    SelectRow(RowOfObject(select));
    listReady_ = true;
}

// Finds the row by its item data; a negative object gives -1 without a search.
int CObjectEditorDlg::RowOfObject(int object) const {
    auto* list = Item<platform::ListView>(kIdcObjectList);
    return list && object >= 0 ? list->FindItemByData(std::uintptr_t(object)) : -1;
}

// Brings the current object, the name field, the list's selection and the preview into line. A row
// outside the list clears the current object but leaves the name field as it is.
void CObjectEditorDlg::SelectRow(int row) {
    auto* list = Item<platform::ListView>(kIdcObjectList);
    if (!list) return;
    // Stored before the selection changes, so that a later change notification for the same row is
    // ignored by OnListNotify.
    lastRow_ = row;
    const bool valid = row >= 0 && row < list->GetItemCount();
    TheMapEditor().currentObject = valid ? int(list->GetItemData(row)) : -1;
    if (valid) {
        // The old value is put back rather than true, because FillObjectList calls this with the
        // flag already off and needs it to stay off.
        const bool ready = listReady_;
        listReady_ = false;
        SetDlgItemText(kIdcObjectName, ObjectName(TheObjectImages()[list->GetItemData(row)]));
        SelectListRow(*list, row);
        listReady_ = ready;
    }
    // Just the preview is repainted, without erasing, since DrawObjectPreview fills the whole
    // frame itself.
    const platform::Rect frame = MapDialogRect(kEditorPreviewUnits);
    InvalidateRect(&frame, false);
}

// A click applies the list's present selection, even when the row is the same as before. With no
// row selected, that clears the current object.
void CObjectEditorDlg::OnListNotify(platform::NotifyHeader* header, std::intptr_t* result) {
    if (result) *result = 0;
    auto* list = Item<platform::ListView>(kIdcObjectList);
    if (!header || !list) return;
    if (header->code == platform::NM_CLICK) {
        SelectRow(list->GetNextItem(-1, platform::LVNI_SELECTED));
        return;
    }
    const auto* nm = reinterpret_cast<const platform::NmListView*>(header);
    // A change of selection also reports the row that lost it, and focus changes are reported too;
    // what counts here is a row that has just become selected.
    const bool newlySelected = (nm->uNewState & platform::LVIS_SELECTED) && !(nm->uOldState & platform::LVIS_SELECTED);
    if (newlySelected && listReady_ && IsWorldEditorOpen() && nm->iItem != lastRow_) SelectRow(nm->iItem);
}

// Combines the typed name with the rectangle from ObjectEditorRect. Rebuilding the list with the
// new index selects the new object.
void CObjectEditorDlg::OnAdd() {
    const DragRect& d = ObjectEditorRect();
    const int index = AddObjectImage(TheObjectImages(), GetDlgItemText(kIdcObjectName), {d.left, d.top, d.right, d.bottom});
    if (index < 0) {
        EditorAsk("Sorry, you have reached the max allowed objects for this mob file", "Too Many Objects", kBoxOk);
        return;
    }
    FillObjectList(index);
    objectsChanged_ = true;
}

// Replaces the rectangle and keeps the record's name. The rebuilt list selects the object again,
// which refreshes the preview and puts the stored name back into the name field.
void CObjectEditorDlg::OnChangeRect() {
    const int object = TheMapEditor().currentObject;
    auto objects = TheObjectImages();
    if (object < 0 || std::size_t(object) >= objects.size()) return;
    const DragRect& d = ObjectEditorRect();
    objects[std::size_t(object)].rect = {d.left, d.top, d.right, d.bottom};
    FillObjectList(object);
    objectsChanged_ = true;
}

// Works on the row selected in the list. The record is just marked unused and nothing is shifted,
// so the other objects keep their indices.
void CObjectEditorDlg::OnRemove() {
    auto* list = Item<platform::ListView>(kIdcObjectList);
    const int row = list ? list->GetNextItem(-1, platform::LVNI_SELECTED) : -1;
    if (row < 0) return;
    // Read before the row is deleted, as its item data goes with it.
    const std::size_t object = list->GetItemData(row);
    if (object < TheObjectImages().size()) TheObjectImages()[object].inUse = 0;
    list->DeleteItem(row);
    if (int(object) == TheMapEditor().currentObject) TheMapEditor().currentObject = -1;
    // The rows below move up by one, so the old number could now belong to another object, whose
    // selection would then be ignored.
    lastRow_ = -1;
    objectsChanged_ = true;
}

// After a failed write objectsChanged_ stays set and the table keeps its edits, so saving can be
// tried again.
bool CObjectEditorDlg::OnSave() {
    const std::string path = ObjectImagesPath();
    if (!SaveObjectImages(path, TheObjectImages())) {
        EditorAsk("The objects could not be written to:\r\n" + path + "\r\n\r\nYour changes are kept.", "Not Saved",
                  kBoxOk);
        return false;
    }
    objectsChanged_ = false;
    return true;
}

void CObjectEditorDlg::OnDiscard() {
    // Taken first because FillObjectList resets the current object; the same index is selected
    // again if it is in use after the reload.
    const int current = TheMapEditor().currentObject;
    LoadObjectImages(ObjectImagesPath(), TheObjectImages());
    FillObjectList(current);
    objectsChanged_ = false;
}

namespace {
// The picture is the map pane's: a repaint of the view leaves that pane as it was.
void RepaintObjectsPicture() {
    if (CTopView* top = TheTopView()) top->MapWindow().Invalidate(false);
}
}  // namespace

void CObjectEditorDlg::OnZoomIn() {
    ++TheMapEditor().objectZoom;
    RepaintObjectsPicture();
}

void CObjectEditorDlg::OnZoomOut() {
    // Stops at 1, so the zoom never reaches zero or a negative factor.
    TheMapEditor().objectZoom = std::max(1, TheMapEditor().objectZoom - 1);
    RepaintObjectsPicture();
}

// Hides the window instead of destroying it, so its list and selection remain. While the world
// editor is open, control goes to the link editor if that is visible, otherwise back to the map.
void CObjectEditorDlg::OnClose() {
    ShowWindow(platform::SW_HIDE);
    if (!IsWorldEditorOpen()) return;
    CLinkEditorDlg* links = TheLinkEditor();
    SendFrameMessage(links && links->IsWindowVisible() ? kMsgLinkEditor : kMsgBackToMap, 0, 0, true);
}

void CObjectEditorDlg::OnPaint() {
    platform::PaintDc dc(*this);
    DrawObjectPreview(dc, MapDialogRect(kEditorPreviewUnits), TheMapEditor().currentObject);
}

platform::Size CObjectEditorDlg::SmallestWindowSize() const {
    // The buttons and the preview whole, and a narrow list beside them: the list is what gives way.
    constexpr int kButtonsAndSomeListUnits = 150;
    // The list starts at unit 110, so a width of 150 leaves 40 units for it and its margin; the
    // height is the template's full 208.
    return WindowSizeForUnits(kButtonsAndSomeListUnits, kTemplate.cy);
}

// The list keeps its top left corner and its other edges follow the window: a client area of 400
// by 300 puts them at 396 and 296.
void CObjectEditorDlg::OnSized() {
    const platform::Rect client = GetClientRect();
    if (platform::Window* list = GetDlgItem(kIdcObjectList)) {
        const platform::Rect r = ScreenToClient(list->GetWindowRect());
        list->MoveWindow({r.left, r.top, client.right - kEdgeGap, client.bottom - kEdgeGap}, true);
    }
}

// Lets other windows select an object by index. The result is -1 without an open editor and also
// when the object has no row, in which case the editor's current object is cleared.
int ObjectEditorSelectObject(int object) {
    CObjectEditorDlg* editor = Instance();
    if (!editor || !editor->IsWindow()) return -1;
    const int row = editor->RowOfObject(object);
    editor->SelectRow(row);
    return row;
}

// ---- link image picker ----

CSelectLinkImageDlg::CSelectLinkImageDlg() : platform::Dialog(kPickerTemplate) {}

const platform::MessageMap& CSelectLinkImageDlg::GetMessageMap() const {
    using namespace platform;
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnNotify(LVN_ITEMCHANGED, kIdcPickerList, &CSelectLinkImageDlg::OnListNotify),
                                }};
    return map;
}

// Starts on the object already in chosen; if that has no row, the first one is taken, and an empty
// list leaves chosen untouched.
bool CSelectLinkImageDlg::OnInitDialog() {
    platform::Dialog::OnInitDialog();
    auto* list = Item<platform::ListView>(kIdcPickerList);
    if (!list) return true;
    list->InsertColumn(0, "Object Name", platform::LVCFMT_LEFT, 80);
    list->SetExtendedStyle(list->GetExtendedStyle() | platform::LVS_EX_FULLROWSELECT);
    FillObjectRows(*list);
    int row = chosen >= 0 ? list->FindItemByData(std::uintptr_t(chosen)) : -1;
    if (row < 0 && list->GetItemCount() > 0) row = 0;
    SelectListRow(*list, row);
    // Called directly so that chosen matches the selected row, whether or not the list has sent a
    // notification.
    OnPicked();
    GotoDlgCtrl(list);
    // False tells the dialog code that the focus has been set here and must not be moved to the
    // first control.
    return false;
}

// The notification's details are not needed, because OnPicked reads the selection from the list.
void CSelectLinkImageDlg::OnListNotify(platform::NotifyHeader*, std::intptr_t* result) {
    if (result) *result = 0;
    OnPicked();
}

// With no row selected, as between losing one selection and gaining the next, the last choice is
// kept. As chosen follows the selection while the dialog is open, its value alone does not tell OK
// from Cancel.
void CSelectLinkImageDlg::OnPicked() {
    auto* list = Item<platform::ListView>(kIdcPickerList);
    const int row = list ? list->GetNextItem(-1, platform::LVNI_SELECTED) : -1;
    if (row >= 0) chosen = int(list->GetItemData(row));
    const platform::Rect frame = MapDialogRect(kPickerPreviewUnits);
    InvalidateRect(&frame, false);
}

// Painting is finished here and not passed on, since the PaintDc has already handled the update;
// other messages go to the base dialog.
std::intptr_t CSelectLinkImageDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == platform::WM_PAINT) {
        platform::PaintDc dc(*this);
        DrawObjectPreview(dc, MapDialogRect(kPickerPreviewUnits), chosen);
        return 0;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

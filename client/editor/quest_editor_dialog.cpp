/*
 * Runs the quest text editor window and its bookmark search window. Text enters and leaves a rich
 * edit control through stream callbacks, and the control's modified flag decides whether QuerySave
 * asks before a file is replaced or the window closed. The search window sends its text to the
 * editor as a message, which ends in FindText; that keeps the last match so a repeated search can
 * go on from it. Menu commands the editor does not handle itself are passed to the main frame.
 */
#include "editor/quest_editor_dialog.h"

#include <string>

#include "core/main_frame.h"
#include "editor/editor_prompt.h"
#include "editor/editor_services.h"
#include "editor/editor_text_window.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/controls_rich_edit.h"
#include "platform/file_writer.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/rich_edit_stream.h"
#include "platform/message_map.h"
#include "resources/client_resources.h"
#include "resources/menu_ids.h"
#include "world/quest_reader.h"

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;

// The size is only a start, as OnSized fits the control to the window. ES_WANTRETURN makes Enter
// start a new line instead of pressing a default button.
constexpr platform::DialogItemTemplate kItems[] = {
    {ControlKind::kRichEdit, kIdcQuestText, "", 0, 14, 400, 250,
     kTab | platform::ES_MULTILINE | platform::ES_AUTOHSCROLL | platform::ES_AUTOVSCROLL | platform::ES_WANTRETURN |
         platform::WS_VSCROLL | platform::WS_HSCROLL,
     platform::WS_EX_CLIENTEDGE},
};
constexpr platform::DialogTemplate kTemplate{
    kQuestEditorTemplate,
    "Quest Editor",
    platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU | platform::WS_THICKFRAME,
    0,
    0,
    400,
    264,
    kItems,
    "Courier New",
    10};

// Row i pairs edit kIdcBookmarkEdit + i with button kIdcBookmarkFind + i. OnFind and the message
// map compute the ids that way, so they must stay consecutive and match kBookmarks.
constexpr platform::DialogItemTemplate kSearchItems[] = {
    {ControlKind::kStatic, -1, "Keep your bookmarks here:", 4, 4, 150, 10, platform::WS_VISIBLE},
    {ControlKind::kEdit, kIdcBookmarkEdit + 0, "", 4, 16, 110, 12, kTab | platform::ES_AUTOHSCROLL, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcBookmarkFind + 0, "Find", 118, 15, 32, 14, kTab},
    {ControlKind::kEdit, kIdcBookmarkEdit + 1, "", 4, 32, 110, 12, kTab | platform::ES_AUTOHSCROLL, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcBookmarkFind + 1, "Find", 118, 31, 32, 14, kTab},
    {ControlKind::kEdit, kIdcBookmarkEdit + 2, "", 4, 48, 110, 12, kTab | platform::ES_AUTOHSCROLL, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcBookmarkFind + 2, "Find", 118, 47, 32, 14, kTab},
    {ControlKind::kEdit, kIdcBookmarkEdit + 3, "", 4, 64, 110, 12, kTab | platform::ES_AUTOHSCROLL, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcBookmarkFind + 3, "Find", 118, 63, 32, 14, kTab},
};
constexpr platform::DialogTemplate kSearchTemplate{
    0, "Search", platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU, 0, 0, 156, 82, kSearchItems};

constexpr char kSaveQuestion[] = "The Quest file has changed.  Do you want to save the changes?";

}  // namespace

// ---- bookmarks ----

CSearchDlg::CSearchDlg(CQuestEditorDlg& editor) : EditorToolDialog(kSearchTemplate, "SearchWindow"), editor_(editor) {}

const platform::MessageMap& CSearchDlg::GetMessageMap() const {
    using namespace platform;
    // Built once and shared by all instances; messages not matched here go on to the map of
    // Dialog.
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnCommandRange(kIdcBookmarkFind, kIdcBookmarkFind + kBookmarks - 1,
                                                   &CSearchDlg::OnFindButton),
                                }};
    return map;
}

void CSearchDlg::OnFindButton(int id) {
    // Turns the button id into a row counted from 1: kIdcBookmarkFind + 2 is row 3.
    OnFind(id - kIdcBookmarkFind + 1);
}

// Pressing the same row again continues after the last match (mode 2), while another row starts at
// the top (mode 1). Only the row number is compared, so a text edited in the same row still
// continues from the old place.
void CSearchDlg::OnFind(int k) {
    if (k < 1 || k > kBookmarks) return;
    for (int i = 0; i < kBookmarks; ++i) texts_[std::size_t(i)] = GetDlgItemText(kIdcBookmarkEdit + i);
    const int mode = k == lastUsed_ ? 2 : 1;
    const std::string& text = texts_[std::size_t(k - 1)];
    // The message carries a pointer to the member string, which works because SendMessage returns
    // only after the editor has handled it.
    editor_.SendMessage(kMsgQuestFind, std::uintptr_t(mode), reinterpret_cast<std::intptr_t>(&text));
    lastUsed_ = k;
}

// ---- quest editor ----

CQuestEditorDlg::CQuestEditorDlg() : EditorToolDialog(kTemplate, "EditQuest"), search_(*this) {}

// The menu bar must exist before OnSized runs at the end, since its height decides where the text
// begins.
bool CQuestEditorDlg::OnInitDialog() {
    lastMatchEnd_ = 0;
    lastMatch_ = -1;
    path_.clear();
    platform::Menu menu;
    // The bar takes over the menu; without the menu resource the editor opens with no bar, and the
    // IsWindow tests in OnSized allow for that.
    if (menu.LoadMenu(kQuestEditorMenuId, &ClientResources())) menuBar_.Create(this, std::move(menu));
    search_.CreateModeless(this);
    if (auto* text = Item<platform::RichEdit>(kIdcQuestText)) {
        SetUpEditorTextWindow(*text, textFont_);
        // Setting up the control is not an edit by the author, so the flag is cleared and
        // QuerySave won't ask about an untouched window.
        text->SetModify(false);
    }
    const bool focus = EditorToolDialog::OnInitDialog();
    OnSized();
    return focus;
}

void CQuestEditorDlg::OnSized() {
    // The bar is placed first because its height is read just below. With a bar 20 high the text
    // starts at 20 and fills the rest.
    if (menuBar_.IsWindow()) menuBar_.Reposition();
    platform::Rect client = GetClientRect();
    client.top += menuBar_.IsWindow() ? menuBar_.Height() : 0;
    if (platform::Window* text = GetDlgItem(kIdcQuestText)) text->MoveWindow(client, true);
}

std::string CQuestEditorDlg::Text() const {
    auto* text = Item<platform::RichEdit>(kIdcQuestText);
    return text ? text->GetText() : std::string();
}

void CQuestEditorDlg::SetText(std::string_view value) {
    if (auto* text = Item<platform::RichEdit>(kIdcQuestText)) {
        // The range 0 to -1 selects the whole text, so ReplaceSel swaps all of it; the caret then
        // goes back to the top.
        text->SetSel(0, -1);
        text->ReplaceSel(value);
        text->SetSel(0, 0);
    }
}

bool CQuestEditorDlg::Modified() const {
    auto* text = Item<platform::RichEdit>(kIdcQuestText);
    return text && text->GetModify();
}

// With a selection this is its start, and 0 when the control is missing.
int CQuestEditorDlg::Caret() const {
    int start = 0, end = 0;
    if (auto* text = Item<platform::RichEdit>(kIdcQuestText)) text->GetSel(start, end);
    return start;
}

void CQuestEditorDlg::SetPath(std::string_view path) {
    path_ = path;
    SetWindowText("Quest Editor - " + std::string(platform::path::FileName(path)));
}

// True means the caller may discard or replace the text. Cancelling the question, or a save that
// does not go through for a text that isn't empty, gives false and keeps the editor as it is.
bool CQuestEditorDlg::QuerySave() {
    if (!Modified()) return true;
    switch (EditorAsk(kSaveQuestion, "Save Changes?", kBoxYesNoCancel)) {
        case kAnswerYes:
            // SaveFile returns the count written, so saving an empty text gives 0 as well; the
            // second test lets that case go on.
            return SaveFile(path_, false) > 0 || Text().empty();
        case kAnswerNo:
            return true;
        default:
            return false;
    }
}

// Returns the count read, and 0 when the author cancels or the file cannot be opened. Unsaved text
// is asked about first, before a file is chosen.
int CQuestEditorDlg::OpenFile(std::string_view requested) {
    if (!QuerySave()) return 0;
    std::string path(requested);
    if (path.empty()) {
        const std::string folder = platform::fs::CurrentFolder();
        // Beside the file open now, the world's, where the author's other files are.
        std::string start(platform::path::Folder(path_));
        if (start.empty()) start = folder;
        path = EditorChooseFile("", start, start);
        // Puts the current folder back even after a cancel, so that choosing a file cannot change
        // what relative paths mean elsewhere.
        platform::fs::SetCurrentFolder(folder);
        if (path.empty()) return 0;
    }
    auto* text = Item<platform::RichEdit>(kIdcQuestText);
    // A file that cannot be read leaves the previous file named, so saving cannot put the old
    // text under the new name.
    std::FILE* file = text ? platform::fs::Open(path, "rb") : nullptr;
    if (file == nullptr) return 0;
    SetPath(path);
    platform::EditStream stream{[file](char* buffer, long count, long* read) {
        return QuestEditorReadCallback(file, buffer, count, read);
    }};
    const long read = platform::StreamIn(*text, platform::SF_TEXT, stream);
    std::fclose(file);
    // Loading marks nothing as edited. The match position below is reset too, since it counts
    // characters in the previous text.
    text->SetModify(false);
    text->SetSel(0, 0);
    lastMatch_ = -1;
    lastMatchEnd_ = 0;
    return int(read);
}

int CQuestEditorDlg::SaveFile(std::string_view requested, bool saveAs) {
    std::string path(requested);
    if (path.empty() || saveAs) {
        const std::string folder = platform::fs::CurrentFolder();
        path = EditorChooseFile("", folder, path);
        platform::fs::SetCurrentFolder(folder);
        if (path.empty()) return 0;
    }
    SetPath(path);
    auto* edit = Item<platform::RichEdit>(kIdcQuestText);
    long written = 0;
    // Through a temporary file, so a failed write keeps the old file whole.
    const bool saved = edit != nullptr && platform::fs::WriteAtomicThrough(path, [&](std::FILE* file) {
        // The callback writes each block to the file given by WriteAtomicThrough; a stream error
        // makes the lambda return false, which reports the save as failed.
        platform::EditStream stream{[file](char* buffer, long count, long* put) {
            return QuestEditorWriteCallback(file, buffer, count, put);
        }};
        written = platform::StreamOut(*edit, platform::SF_TEXT, stream);
        return stream.error == 0;
    });
    // The modified flag stays set on this path, so closing or opening another file will ask again.
    if (!saved) {
        EditorAsk("The file could not be written:\r\n\r\n" + path + "\r\n\r\nYour text is still in the editor.",
                  "Not Saved", kBoxOk);
        return 0;
    }
    edit->SetModify(false);
    return int(written);
}

// Returns the position found or -1. A failed search leaves the last match alone, so repeating it
// does not wrap round to the top.
int CQuestEditorDlg::FindText(std::string_view what, int mode) {
    auto* text = Item<platform::RichEdit>(kIdcQuestText);
    if (!text || what.empty()) return -1;
    // Continues past the last match: found at 100 with a text of 6 characters, the next search
    // starts at 106. Without an earlier match mode 2 starts at 0 like mode 1.
    const int start = (mode == 2 && lastMatch_ >= 0) ? lastMatch_ + int(what.size()) : 0;
    // The text may have become shorter since the last match, which would put the start beyond its
    // end.
    if (start > text->GetTextLength()) return -1;
    const int found = text->FindText(platform::FR_DOWN, start, -1, what);
    if (found < 0) return -1;
    lastMatch_ = found;
    lastMatchEnd_ = found + int(what.size());
    text->LineScroll(text->LineFromChar(found) - text->GetFirstVisibleLine());
    // An empty selection puts the caret before the match without highlighting it, and this
    // position is what Caret then returns.
    text->SetSel(found, found);
    text->SetFocus();
    return found;
}

void CQuestEditorDlg::GotoSection(int section) {
    // Looks for a '+' followed by the section name, from the top each time, and so also moves the
    // position a later mode 2 search continues from.
    FindText(std::string("+") + QuestSectionName(section), 1);
}

void CQuestEditorDlg::ShowSearchDlg(int show) {
    if (search_.IsWindow()) search_.ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
}

// Both windows are hidden, not destroyed, so the text, the path and the bookmarks are still there
// when they are shown again.
void CQuestEditorDlg::OnClose() {
    if (!QuerySave()) return;
    search_.ShowWindow(platform::SW_HIDE);
    ShowWindow(platform::SW_HIDE);
}

bool CQuestEditorDlg::OnCmdMsg(int id, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam) {
    if (EditorToolDialog::OnCmdMsg(id, code, wParam, lParam)) return true;
    // The menu's commands go to the frame, which runs them on this editor.
    if (code == 0 && lParam == 0 && id != platform::IDOK && id != platform::IDCANCEL)
        if (CMainFrame* frame = MainFrame()) return frame->SendMessage(platform::WM_COMMAND, wParam, 0), true;
    return false;
}

std::intptr_t CQuestEditorDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // wParam is the mode and lParam a pointer to the search text, borrowed for this call only. The
    // answer is the position found, or -1 also for a null pointer.
    if (message == kMsgQuestFind) {
        const auto* text = reinterpret_cast<const std::string*>(lParam);
        return text ? FindText(*text, int(wParam)) : -1;
    }
    return EditorToolDialog::WindowProc(message, wParam, lParam);
}

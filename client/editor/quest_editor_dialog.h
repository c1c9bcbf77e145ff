#pragma once
// The "Quest Editor": a plain-text editor for the world's quest file and its other text files, with
// a menu that jumps to the quest file's sections and a bookmark window for repeated searches.

#include <array>
#include <string>
#include <string_view>

#include "editor/editor_tool_dialog.h"
#include "platform/gdi.h"
#include "platform/menu.h"

inline constexpr std::uint32_t kMsgQuestFind = 0x48d;  // wParam mode, lParam the text
inline constexpr int kBookmarks = 4;
inline constexpr int kIdcQuestText = 1901, kIdcBookmarkEdit = 1911, kIdcBookmarkFind = 1921;

class CQuestEditorDlg;

class CSearchDlg : public EditorToolDialog {
public:
    explicit CSearchDlg(CQuestEditorDlg& editor);
    // The Find button of bookmark k (1..4).
    void OnFind(int k);
    int LastUsed() const { return lastUsed_; }
    const platform::MessageMap& GetMessageMap() const override;

private:
    void OnFindButton(int id);
    CQuestEditorDlg& editor_;
    std::array<std::string, kBookmarks> texts_;
    int lastUsed_ = 0;
};

class CQuestEditorDlg : public EditorToolDialog {
public:
    CQuestEditorDlg();
    // Characters read; 0 when cancelled or the file cannot be read (the previous file stays named).
    int OpenFile(std::string_view path);
    // Characters written; 0 when cancelled or the file cannot be written (reported).
    int SaveFile(std::string_view path, bool saveAs);
    // The match position, or -1; mode 2 goes on after the previous match.
    int FindText(std::string_view text, int mode);
    void GotoSection(int section);
    void ShowSearchDlg(int show);
    // The question on a changed text: false when the author cancelled.
    bool QuerySave();
    void OnClose() override;

    const std::string& Path() const { return path_; }
    std::string Text() const;
    void SetText(std::string_view text);
    bool Modified() const;
    int Caret() const;
    CSearchDlg& Bookmarks() { return search_; }

    bool OnInitDialog() override;
    bool OnCmdMsg(int id, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam) override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    void OnSized() override;

private:
    void SetPath(std::string_view path);
    platform::MenuBar menuBar_;
    CSearchDlg search_;
    platform::Font textFont_;
    std::string path_;
    int lastMatchEnd_ = 0;
    int lastMatch_ = -1;
};

#pragma once
// The "World Editor" hub: the world's maps and text files, and the buttons that open the editors and
// tools on them.

#include <string>
#include <string_view>

#include "editor/editor_tool_dialog.h"

inline constexpr int kIdcHubWorld = 2001, kIdcHubMap = 2002, kIdcHubFile = 2003, kIdcHubEdit = 2004,
                     kIdcHubHelp = 2005, kIdcHubLinks = 2006, kIdcHubObjects = 2007, kIdcHubProps = 2008,
                     kIdcHubPokedex = 2009, kIdcHubSkins = 2010, kIdcHubForms = 2011;

// The chat command that "Edit" runs for a file name (empty: none chosen).
std::string HubEditCommand(std::string_view file);

class CWorldEditorDlg : public EditorToolDialog {
public:
    CWorldEditorDlg();
    ~CWorldEditorDlg() override;
    void ShowWorld(std::string_view name);
    void FillMapList();
    void FillFileList();
    void OnMapChosen();
    void OnEdit();
    void OnClose() override;
    bool OnInitDialog() override;
    const platform::MessageMap& GetMessageMap() const override;

private:
    void OnHelp();
    void OnLinks();
    void OnObjects();
    void OnProps();
    void OnPokedex();
    void OnSkins();
    void OnForms();
    std::string world_;
};

// Shows the program's hub for the current world (made on first use).
CWorldEditorDlg& ShowWorldEditorHub(platform::Window* parent);

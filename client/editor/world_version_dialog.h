#pragma once
// The modal "World Version Info" dialog: the world's creator and release, the official or MOD state,
// and the author's Set Version and Publish buttons.

#include "editor/version_control.h"
#include "platform/dialog.h"

class CWorldVersionDlg : public platform::Dialog {
public:
    CWorldVersionDlg();
    bool OnInitDialog() override;
    void OnOK() override {}
    const platform::MessageMap& GetMessageMap() const override;

    void OnSetVersion();
    void OnPublish();

private:
    int tries_ = kPasswordTries;
    VersionInfoTexts texts_;
};

// Runs the dialog (the chat command "version").
int RunWorldVersionDialog(platform::Window* parent);

#pragma once
// The world editor's first question (modify an installed world or create one) and the three-page
// new-world wizard.

#include <functional>
#include <string>

#include "platform/dialog.h"
#include "platform/property_sheet.h"

inline constexpr int kIdcInstalledWorlds = 1078, kIdcModifyWorld = 1079, kIdcCreateWorld = 1050,
                     kIdcNewWorldName = 1041, kIdcBrowseMap = 1067, kIdcChosenMap = 1068;

class CCreateWorldDlg : public platform::Dialog {
public:
    CCreateWorldDlg();
    std::string worldName;
    int createNew = 0;
    bool OnInitDialog() override;
    void OnSelectionChanged();
    void OnModify();
    void OnCreate();
    const platform::MessageMap& GetMessageMap() const override;
};

class CPropWorld : public platform::PropertyPage {
public:
    CPropWorld();
    std::string name;
    bool OnSetActive() override;
    bool OnKillActive() override;
    // A name that cannot become a world is refused here, before the author chooses a map.
    int OnWizardNext() override;
    std::function<void()> onFirstActivation;
};

class CPropMaps : public platform::PropertyPage {
public:
    CPropMaps();
    bool OnSetActive() override;
    // Without a map the world cannot be built: said here, not only at Finish.
    int OnWizardNext() override;
    void OnBrowse();
    const platform::MessageMap& GetMessageMap() const override;

private:
    void ShowChosenMap();
};

class CPropDoIt : public platform::PropertyPage {
public:
    CPropDoIt();
    bool OnSetActive() override;
    // Builds the world; on a failure the wizard stays open with the name and map chosen.
    bool OnWizardFinish() override;
    std::function<bool()> build;
};

// The map picture chosen in the wizard (program-wide, empty at first).
std::string& ChosenMapFile();
// 1 when a world was created; it is then the current world.
int RunCreateWorldWizard(platform::Window* parent);
// Runs with the wizard's sheet once its modal run has started (tests drive it from there).
std::function<void(platform::PropertySheet&)>& CreateWorldWizardScript();
// Runs the world choice; false when the author cancelled.
bool ChooseWorldToEdit(platform::Window* parent, std::string& worldName, bool& createNew);

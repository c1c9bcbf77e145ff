#pragma once
// The Book of Tactics: the tactics game's control panel with the world's maps, the main action
// button (host, join, launch, reset), bots, the asset download, the pieces per turn and the panel.

#include <cstdint>
#include <string>

#include "platform/dialog.h"
#include "platform/dialog_template.h"

inline constexpr int kIdcTacticsAction = 1306;
inline constexpr int kIdcTacticsMaps = 1307;
inline constexpr int kIdcTacticsAddBot = 1308;
inline constexpr int kIdcTacticsOption = 1309;
inline constexpr int kIdcTacticsPage = 1310;
inline constexpr int kIdcTacticsPanel = 1012;
inline constexpr int kIdcTacticsDownload = 1110;
inline constexpr int kIdcTacticsHelp = 1042;
inline constexpr std::uintptr_t kBookTimerId = 2;
inline constexpr std::uint32_t kBookTimerMs = 100;

const platform::DialogTemplate& BookOfTacticsTemplate();

class CBookOfTacticsDlg;
// The Book's panel area: draws the current page and hands its mouse presses to the page.
class CBookPanelWnd : public platform::Window {
public:
    explicit CBookPanelWnd(CBookOfTacticsDlg& book) : book_(book) {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    CBookOfTacticsDlg& book_;
};

class CBookOfTacticsDlg : public platform::Dialog {
public:
    CBookOfTacticsDlg();
    ~CBookOfTacticsDlg() override;
    bool Create(platform::Window* parent);
    void RefreshMaps();
    void SelectMapInBook(int map, int option);
    int GetBookOption() const;
    // The mouse over the shown panel, or over a rectangle given relative to it.
    bool IsMouseOverBookPanel(const platform::Rect* within = nullptr) const;
    // The timer's step: the main button's text and every control's state.
    void UpdateControls();
    void OnMainButton();

    int MapCount() const { return mapCount_; }
    int ChosenMap() const { return chosenMap_; }
    int Page() const { return page_; }
    bool GivesDownload() const { return givesDownload_; }

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void InvalidatePanel();
    void SetPage(int page);
    void OnCommand(int id, std::uint32_t code);
    void FillMapList();
    CBookPanelWnd panel_{*this};
    std::uintptr_t timer_ = 0;
    int mapCount_ = 0;
    int chosenMap_ = 0;
    bool givesDownload_ = false;
    int option_ = 0;
    int page_ = 0;
};

// The view's book, null while there is none.
CBookOfTacticsDlg*& TheBookOfTactics();

#pragma once
// Missions: the world's "missions.ini", each vessa's progress in "<vessa>.mis", the Missions window
// (list, description, one action button), rewards, mission events and the trophy progress note.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat_text_wnd.h"
#include "image/cdib.h"
#include "platform/dialog.h"

namespace platform {
class DeviceContext;
}

inline constexpr int kMissionAvailable = 0;
inline constexpr int kMissionInProgress = 1;
inline constexpr int kMissionComplete = 2;
inline constexpr int kMissionDone = 3;
inline constexpr std::size_t kMissionTextMax = 999;
inline constexpr int kMissionTrophiesMax = 100;
inline constexpr int kMissionPointsMax = 99999;
inline constexpr std::uint32_t kTrophyNoteMs = 10000;
inline constexpr int kMissionDialogWidth = 303;
inline constexpr int kMissionDialogHeight = 251;

inline constexpr int kMissionsListId = 1341;
inline constexpr int kMissionsTextId = 1342;
inline constexpr int kMissionsActionId = 1343;
inline constexpr int kMissionsBagId = 1344;

const platform::DialogTemplate& MissionsDialogTemplate();

enum MissionAction : int { kActionNone = 0, kActionAccept = 1, kActionCollect = 2, kActionAbandon = 3 };

const char* MissionStatusText(int status);

// "missions.ini" values; strings expanded for references and %-codes.
std::string GetMissionString(int mission, std::string_view key);
int GetMissionInt(int mission, std::string_view key, int defaultValue);
int GetMissionStatus(int mission);
void SetMissionStatus(int mission, int status);
std::string ReadVessaMission(int mission, std::string_view key);
// A null key deletes the mission's section.
void WriteVessaMission(int mission, std::string_view key, std::string_view value);
std::vector<int> ListVessaMissions();
bool IsMissionDone(int mission);
bool MissionQualifies(int mission);
struct MissionTrophy {
    int trophy = 0;
    int count = 0;
};
// The "Trophies" list: "12x3, -5x1, 7" needs three of 12 and one of 5 (7 has no count).
std::vector<MissionTrophy> ParseMissionTrophies(std::string_view text);
bool HasMissionTrophies(int mission);
bool IsTrophyNeededByOpenMission(int trophy);

class CMissionsDlg : public platform::Dialog {
public:
    struct Row {
        int mission = 0;
        std::string name;
        std::string status;
    };
    CMissionsDlg();
    ~CMissionsDlg() override;
    CMissionsDlg(const CMissionsDlg&) = delete;
    CMissionsDlg& operator=(const CMissionsDlg&) = delete;

    void FillList(int mode, std::string_view offer);
    void ShowMission(int row);
    // The action button pressed: acts on the selection, then fires its event.
    void OnActionButton();
    void RefreshRow(int mission);
    void RemoveRow(int mission);

    int Mode() const { return mode_; }
    const std::string& Title() const { return title_; }
    const std::vector<Row>& Rows() const { return rows_; }
    const std::string& Description() const { return description_; }
    int Selected() const { return selected_; }
    MissionAction Action() const { return action_; }
    const std::string& ButtonText() const { return buttonText_; }
    bool OwnedBy(std::uint32_t serial) const { return owner_ == serial; }

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    // Shows the rows, the description and the button in the window's controls while it exists.
    void SyncControls();
    void Paint();
    CChatTextWnd text_;  // the description
    CDIB border_;
    CDIB canvas_;
    bool syncing_ = false;
    int mode_ = 0;
    std::string offer_;
    std::string title_ = "Available Missions";
    std::vector<Row> rows_;
    std::string description_;
    int selected_ = -1;
    MissionAction action_ = kActionNone;
    std::string buttonText_;
    std::uint32_t owner_ = 0;
};

// The window that exists (the one last created), or null.
CMissionsDlg* MissionsWindow();

void AcceptMission(int mission);
void AbandonMission(int mission);
void CollectMissionReward(int mission);
// kind 0 accepted, 1 rewarded, 2 abandoned.
void FireMissionEvent(int mission, int kind);
void OnTrophyAdded(int trophy);
// The Yes/No question of abandoning (the message box; tests answer it).
std::function<bool(std::string_view text, std::string_view caption)>& MissionConfirm();

struct TrophyNote {
    std::string text;
    std::uint32_t start = 0;
    int trophy = 0;
    int offsetX = 0, offsetY = 0;
    bool hasOffset = false;
};
// The start point waiting for the next note.
struct TrophyNoteOffset {
    int x = 0, y = 0;
    bool set = false;
};
TrophyNoteOffset& PendingTrophyNoteOffset();
TrophyNote& TheTrophyNote();
void StartTrophyNote(int mission, int trophy, int needed);
// The scene point the next note's picture starts from (a killed monster's place) before it flies
// to its own place.
void SetTrophyNoteOffset(int x, int y);
void ForgetTrophyNoteOffset();
// Where the note's picture goes at now for its own place (x, y): from the offset back home, then
// sliding away; false when no note shows.
bool TrophyNotePlace(std::uint32_t now, int& x, int& y);
// The trophy's picture at its place in the rectangle and its text beside it.
void DrawTrophyNote(CDIB& image, int left, int top, int right, int bottom);

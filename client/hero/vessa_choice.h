#pragma once
// The choose, haunt and new-vessa actions of the vessa panels, and the record work of incarnating
// the local vessa. The main view supplies what these actions show through VessaViewHost.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Hero;

enum VessaPanel : int {
    kPanelRoster = 1,
    kPanelVessaPicker = 2,
    kPanelNewVessa = 3,
};

enum ChooseVessaMode : int {
    kChooseNothing = -1,
    kChooseIncarnate = 0,
    kChooseShowRoster = 1,
    kChooseShowPicker = 2,
    kChooseNewVessa = 3,
    kChooseHaunt = 4,
};

inline constexpr int kNewVessaAbilityPoints = 20;
inline constexpr std::int32_t kNewVessaRating = 800000;
inline constexpr std::int32_t kNewVessaHandPoints = 5000;

inline constexpr std::string_view kSageCaption = "The Blind Sage Remarks";
inline constexpr std::string_view kChooseBeforeShellText =
    "My Child, how can you incarnate before selecting your earthly shell?\nPlease select a shell you "
    "have used previously, or create a new one.";
inline constexpr std::string_view kHauntWithoutVessaText =
    "Strange as it may seem, before you can haunt another's vessa, you must first select a vessa of your "
    "own - on the RESTORE screen.";
inline constexpr std::string_view kHauntWithoutSelectionText =
    "Before you can haunt another's vessa, you must select the vessa you wish to haunt - on the MAP "
    "screen.";
inline constexpr std::string_view kHauntYourselfText =
    "Your troubled spirits are evident, but please do not try to haunt yourself.";
inline constexpr std::string_view kHauntGhostText =
    "One ghost cannot haunt another.  Pick only from the incarnated vessas.";

// What the player accepted in the new-vessa dialog.
struct NewVessaChoice {
    std::string name;
    int classIndex = -1;  // 0..88
    std::int32_t playerKiller = 0;
    std::int32_t variant = 0;
    int hand = 0;  // 1..8 for a trained hand, else none
    std::int32_t hitPoints = 0;
    std::int32_t magicPoints = 0;
};

class VessaViewHost {
public:
    virtual ~VessaViewHost() = default;
    virtual int ShownSidePanel() = 0;
    virtual void ShowSidePanel(int panel) = 0;
    // A message box with the OK button.
    virtual void ShowMessage(std::string_view text, std::string_view caption) = 0;
    // The serial of the roster row selected, if any.
    virtual std::optional<std::uint32_t> SelectedRosterSerial() = 0;
    virtual void ReleaseHauntButton() = 0;
    virtual void RefreshVessaList() = 0;
    // Runs the new-vessa dialog under the modal flag; none when the player cancelled.
    virtual std::optional<NewVessaChoice> RunNewVessaDialog() = 0;
    virtual void RefreshNewVessaPanel() = 0;
    virtual void RunAbilityPointsDialog(int points) = 0;
    virtual void ApplyChosenSkin() = 0;
    // The view's incarnation: IncarnateLocalVessa and the screens and packets around it.
    virtual void Incarnate() = 0;
};

// 1 when a mode was handled, 0 otherwise.
int ChooseVessa(VessaViewHost& host, int mode);
// Saves the vessa and stamps slot 0 as incarnated now by the local player. Returns 0.
int IncarnateLocalVessa();
// Clears the start flag a new vessa carries until its first incarnation; true when it was set.
bool TakeStartFlag(Hero& hero);
bool IsIncarnationInProgress();
// The view holds the mark over its whole incarnation; IncarnateLocalVessa then leaves it set.
void SetIncarnationInProgress(bool inProgress);

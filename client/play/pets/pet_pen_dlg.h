#pragma once
// The "DuduRovove Pen" window: all pets walking in a pen, the portrait, statistics and needs of
// the current pet, and eight buttons to christen, free, feed, wash and play with it.

#include <cstdint>

#include "core/help_file.h"
#include "image/cdib.h"
#include "platform/dialog.h"

inline constexpr int kPenButtons = 8;
inline constexpr int kPenButtonSide = 48;
inline constexpr int kPetHelpContext = kHelpContextPets;
inline constexpr std::size_t kNicknameChars = 15;

enum PenButton : int {
    kButtonChristen = 0,
    kButtonFree = 1,
    kButtonFeedMeat = 2,
    kButtonFeedVeggie = 3,
    kButtonFeedBerries = 4,
    kButtonWash = 5,
    kButtonPlay = 6,
    kButtonManual = 7,
};

const platform::DialogTemplate& PetPenDialogTemplate();
const char* PenButtonLabel(int button);

// What the last paint laid out, in client coordinates.
struct PenLayout {
    platform::Rect pen, bar, title, stats, face, eyes[2], mouth, opening, muzzle, poke, belly, mood, bars;
    int outlineWidth = 1;
};
PenLayout LayOutPen(const platform::Rect& client, int mouthOpen);

class CPetPenDlg : public platform::Dialog {
public:
    CPetPenDlg();
    ~CPetPenDlg() override;

    // Makes the window when it has none and shows it.
    void Open();
    void StopAnimation();
    void AnimateStep();
    void UpdateHover(int x, int y);
    void OnLButtonDown(int x, int y);
    void OnPenButton(int button);
    void UpdatePetFace();
    // Tests the pet under the last mouse point again once an animation ends.
    void RetestHover();
    void Paint();

    int HoveredPet() const { return hover_; }
    const PenLayout& Layout() const { return layout_; }

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void DrawPen(const platform::Rect& pen);
    void DrawPenButtons(const platform::Rect& bar, bool disabled);
    void DrawFace();
    int PetAt(platform::Point p) const;

    // Stays 0: the view tick drives the animation, and StopAnimation kills a timer only if one runs.
    std::uintptr_t timer_ = 0;
    std::int32_t spare_[2] = {};
    platform::Point mouse_{};
    PenLayout layout_{};
    int hover_ = -1;
    std::uint32_t lastFace_ = 0;
    platform::Point click_{};
    CDIB back_;
};

// Loads the pen's art, opens the window and marks the pen open.
void LoadPetPenArt(CPetPenDlg& dialog);
// Drawn into the thumbnail cache of a slot from the pet's sprite; null when it has none.
CDIB* LoadPetThumbnail(int slot);

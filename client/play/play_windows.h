#pragma once
// Play's windows and dialogs that the frame and the main view own, create and call. Every
// definition here is a stand-in until Play's own work replaces it: each constructor only builds
// the object, each operation does nothing and answers "nothing selected".

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "play/script/missions.h"
#include "play/script/scene_stepper.h"

// Dialog templates and child window ids of Play's windows.
inline constexpr int kElementTrainingTemplate = 174;
inline constexpr int kHandTrainingTemplate = 175;
inline constexpr int kHaloPointsTemplate = 225;
inline constexpr int kSceneStepperTemplate = 226;
inline constexpr int kSysopCommandsTemplate = 186;
inline constexpr int kShopTemplate = 148;
inline constexpr int kMissionsTemplate = 237;
inline constexpr int kPetPenTemplate = 196;
inline constexpr int kTrophyBagTemplate = 231;
inline constexpr int kHotKeysTemplate = 177;
inline constexpr int kEquipWindowId = 296;
inline constexpr int kItemsWindowId = 292;
inline constexpr int kMagicWindowId = 295;
inline constexpr int kMonsterBookWindowId = 294;

inline constexpr int kNoSelection = -1;

// stand-in: the modal ability-points dialog.
class CAbilityPointsDlg {
public:
    void SetPointsToSpend(int points) { pointsToSpend_ = points; }
    int PointsToSpend() const { return pointsToSpend_; }

private:
    int pointsToSpend_ = 0;
};

// stand-in: the modeless element training window.
class CElementTrainingDlg {
public:
    void LoadHeroElements() {}
};
class CHandTrainingDlg {};

// stand-in: the Hot Keys dialog.
class CHotKeysDlg {
public:
    void UpdateKeyEntry(int fKey, int kind, int value) {
        (void)fKey;
        (void)kind;
        (void)value;
    }
};


class CMonsterBookWnd {
public:
    void TickRedraw() {}
    void FillList() {}
};

class CPetPenDlg {
public:
    void AnimateStep() {}
    void StopAnimation() {}
};


#include "play/scene/scene_window.h"

class CShopDlg {
public:
    void FillItemList(std::span<const int> itemIds) { (void)itemIds; }
};

class CTrophyBagWnd {
public:
    void FitToBag() {}
    void Refresh() {}
};

class CWndEquip {
public:
    void FillItemList() {}
};

class CWndItems {
public:
    void FillList() {}
    // The selected item number, or kNoSelection.
    int SelectItem(int item) {
        (void)item;
        return kNoSelection;
    }
};

class CWndMagic {
public:
    void RefreshSpellList() {}
    void AnimateSparkles() {}
    // The selected spell id, or kNoSelection.
    int SelectSpell(int spellId) {
        (void)spellId;
        return kNoSelection;
    }
};

// stand-in: the Sysop Commands dialog ("Do It!" sends packet 'y').
class CSysopCommandsDlg {};

// stand-in: refreshes one item (or all, -1) of the items window and the spell book.
void RefreshItemsWindow(int item);
// stand-in: repaints the equipment window when it exists.
void InvalidateEquipWindow();

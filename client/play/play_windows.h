#pragma once
// Play's windows and dialogs that the frame and the main view own, create and call. The possession
// windows come from play/items; every class defined here is a stand-in until Play's own work
// replaces it: each constructor only builds the object, each operation does nothing and answers
// "nothing selected".

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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


class CHaloPointsDlg {};


class CMissionsDlg {
public:
    void FillList(int mode, std::string_view text) {
        (void)mode;
        (void)text;
    }
};


class CPetPenDlg {
public:
    void AnimateStep() {}
    void StopAnimation() {}
};

// stand-in: the scene stepper window; Open resets it and marks it open.
class CSceneStepperDlg {
public:
    void Open() { open_ = true; }
    void Close() { open_ = false; }
    bool IsOpen() const { return open_; }

private:
    bool open_ = false;
};

// The scene window's click modes.
// kNone, kEquipment and kGive are the older names of walk, attack and give gold.
enum class SceneClickMode : int {
    kNone = 0,
    kWalk = 0,
    kEquipment = 1,
    kAttack = 1,
    kSpell = 2,
    kItem = 3,
    kGive = 4,
    kGiveGold = 4,
    kGiveTrophies = 5,
};
// Written into the remembered button state to force the next tick to refresh the bar.
inline constexpr int kForceButtonRefresh = -44;

// stand-in: the scene window; holds the values the frame, view and slash commands set and read.
class CSceneWnd {
public:
    // An amount of 1 or more switches to giving it; below 1 back to walking.
    void SetGiveMode(int amount) {
        if (amount >= 1) {
            giveAmount = amount;
            clickMode = SceneClickMode::kGive;
        } else {
            clickMode = SceneClickMode::kNone;
        }
    }
    void UpdateCursor() {}

    int buttonState = 0;
    SceneClickMode clickMode = SceneClickMode::kNone;
    int giveAmount = 0;
    std::int32_t weather = 0;
    std::int32_t effect = 0;
    std::int32_t battleState = 0;  // 4 for /fight, 5 after a monster was added
    bool battle = false;
    bool showFrameRate = false;
    bool peekMode = false;
    bool terrainOverlay = false;
    bool showMonsters = false;
    bool showCoordinates = false;
    bool spritePaletteOverride = false;
    std::uint32_t testPathColour = 0;
    std::string shareLine;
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

#include "play/items/ability_points_dlg.h"
#include "play/items/element_training_dlg.h"
#include "play/items/equip_window.h"
#include "play/items/hand_training_dlg.h"
#include "play/items/hot_keys_dlg.h"
#include "play/items/items_window.h"
#include "play/items/monster_book_wnd.h"
#include "play/items/shop_dlg.h"
#include "play/items/trophy_bag_window.h"
#include "play/items/panel_refresh.h"

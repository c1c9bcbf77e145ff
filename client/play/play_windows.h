#pragma once
// Play's windows and dialogs that the frame and the main view own, create and call, gathered from
// their folders: the possession windows from play/items, the pet pen and the scene window from
// theirs, the Sysop Commands dialog from the session.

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






#include "play/pets/pet_pen_dlg.h"


#include "play/scene/scene_window.h"





#include "session/sysop_commands_dlg.h"

#include "play/items/ability_points_dlg.h"
#include "play/items/element_training_dlg.h"
#include "play/items/equip_window.h"
#include "play/items/hand_training_dlg.h"
#include "play/items/hot_keys_dlg.h"
#include "play/items/items_window.h"
#include "play/items/magic_window.h"
#include "play/items/monster_book_wnd.h"
#include "play/items/shop_dlg.h"
#include "play/items/trophy_bag_window.h"
#include "play/items/panel_refresh.h"

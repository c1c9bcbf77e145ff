// "/skin" and "/reload": the vessa's skin changed through the skin picker, and the world loaded again.

#include <string>

#include "chat/chat_colours.h"
#include "chat/chat_print.h"
#include "chat/chat_services.h"
#include "community/roster.h"
#include "core/game_message_box.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "frontend/hero_skin.h"
#include "frontend/pick_skin_dlg.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/common_dialogs.h"
#include "play/map/map_links.h"
#include "play/scene/actor_sprites.h"
#include "play/script/script_check.h"
#include "session/chat_rules.h"
#include "session/packet_scene.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/world_crc.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {
// Both commands rebuild something already loaded. ChangeSkin runs a modal picker and passes the
// chosen name to PutOnSkin, which stores it in the hero and in the hero's scene actor and reloads
// the pictures of both. ReloadWorld loads the current world again at its current map number, then
// records the travel and reports script problems.
constexpr int kReloadMode = 2;
constexpr int kSpriteReloadMode = 0;
constexpr const char* kNoVessaText =
    "Your skin is but a wrapper for your vessa.  Yours would be very empty at the moment. Please restore or "
    "create a vessa first.";
constexpr const char* kSoloOnlyText =
    "The changing of one skin for another is a delicate process best done in solitude.  Please try this "
    "again in SOLO mode.";

// The name goes into the hero before the load because LoadHeroSkin is handed nothing but the hero.
void PutOnSkin(Hero& hero, const std::string& skin) {
    CopyFixedText(hero.skinName, skin);
    FreeHeroSkin(hero);
    LoadHeroSkin(hero);
    // The actor keeps its own skin name and sprite, so it gets the same free, rename and load. A
    // vessa without an actor in the scene skips this.
    if (Actor* actor = SceneActor(FindSceneActor(hero.serial))) {
        FreeActorSprite(*actor);
        CopyFixedText(actor->skinName, skin);
        LoadActorSprite(*actor, kSpriteReloadMode);
    }
    RefreshRosterRow(hero.serial);
}
}  // namespace

// A nonzero forced skips the incarnation test, the solo test and the chat line, but a missing
// local hero still ends the call.
void ChangeSkin(int forced) {
    Hero* hero = LocalHero();
    if ((!IsIncarnated() && !forced) || hero == nullptr) {
        GameMessageBox(MainFrame(), kNoVessaText, "You Have No Vessa!", platform::MB_OK);
        return;
    }
    PlaySoundByName("OpenDialog.wav");
    CPickSkinDlg picker(MainFrame());
    picker.selectedSkin = std::string(FixedText(hero->skinName));
    if (picker.DoModal() != platform::IDOK) return;
    // Network type 0 is solo. The test comes after the picker closes, so an online player can
    // browse skins but keeps the old one.
    if (!forced && SessionNetworkType() != 0) {
        GameMessageBox(MainFrame(), kSoloOnlyText, "Modesty Is Required", platform::MB_OK);
        return;
    }
    if (picker.selectedSkin.empty()) return;
    if (!forced) PrintChat("Your skin has changed!", ChatColour(kLifeAndDeathSlot));
    PutOnSkin(*hero, picker.selectedSkin);
}

void ReloadWorld() {
    if (MainView() == nullptr) return;
    LoadWorld(CurrentWorldName(), TheWorldState().mapNumber, kReloadMode);
    // The CRC is read after the load, so it belongs to the world just loaded.
    RecordWorldTravel(WorldCrc());
    // An author reloads to try an edit: what the reader skipped and the scripts would stop on.
    ReportQuestScriptProblems(TheWorldState().questPath);
}

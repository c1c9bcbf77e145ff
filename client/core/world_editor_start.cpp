// The world editor's start: the world choice, the test vessa with everything, the editor screen
// and its help lines in the chat pane.
#include <cstdio>
#include <cstring>
#include <string>

#include "chat/chat_print.h"
#include "core/frame_commands.h"
#include "core/frame_services.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "editor/editor_services.h"
#include "editor/world_editor_state.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "play/items/possessions.h"
#include "play/map/map_walk.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "session/player_identity.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {

constexpr int kExperienceColumn = 4;
constexpr int kAllItems = -1;
constexpr std::uint32_t kHelpMagenta = 0xFF00FF;
constexpr std::uint32_t kHelpWhite = 0xFFFFFF;
constexpr std::uint32_t kHelpGreen = 0x00FF00;
constexpr int kFullLoad = 1;
constexpr int kFirstMap = 0;

bool AskWhichWorld(platform::Window* parent, WorldEditorChoice& choice) {
    return ChooseWorldToEdit(parent, choice.worldName, choice.newWorld);
}

// Returns a reference to the one chooser in use, so SetWorldEditorChooser can replace it by
// assignment. It starts out as the dialog.
WorldEditorChooser& Chooser() {
    static WorldEditorChooser chooser = &AskWhichWorld;
    return chooser;
}

// Printed one chat line per entry, in this order. The array takes its length from its entries, so
// a new line needs no count changed.
constexpr const char* kDialogLines[] = {
    "MAP Combo: Lets you select which map to edit",
    "FILE Combo: Lets you select which .TXT file to edit",
    "EDIT Button: Opens selected file with quest or property editor.",
    "HELP Button: Opens help file (duh!)",
    "LINKS Button: Selects LINK EDITOR - click in window to place links",
    "OBJECTS Button: Selects OBJECT EDITOR - creates map objects",
    "POKEDEX Button: Displays list of defined monsters",
    "SKINS Button: Displays list of available scene 'actor' skins",
    "FORMS Button: Lets you create empty image files with guidelines",
};

constexpr const char* kCommandLines[] = {
    "/tile  - place the editor windows in a useful place.",
    "/reload  - reload the quest files (after editing them).",
    "/scene N  - start scene number N",
    "/stepper N  - start scene number N, with single-stepper",
    "/dist N  - check monster distribution on map N (-1 for all)",
    "/doldrum  - check how hard it is to level",
    "/class N  - get a summary of character class N",
    "/battle  - run battle simulator (helps balance classes)",
    "/props  - open property editor",
    "/give Tnn  - give yourself token #nn",
    "/take Tnn  - remove token #nn from your character",
    "/version  - set your world's official version number, or build ZIP files.",
};

}  // namespace

// Passing null puts the standard dialog back.
void SetWorldEditorChooser(WorldEditorChooser chooser) {
    Chooser() = chooser ? chooser : &AskWhichWorld;
}

// Overwrites the local hero's record in place, so nothing of the character that was there
// survives. Without a local hero it does nothing.
void MakeWorldEditorVessa() {
    Hero* me = LocalHero();
    if (!me) return;
    // Clearing by bytes works only while Hero holds plain data. A member that owns memory or needs
    // its constructor, such as a std::string, would be broken by it.
    std::memset(static_cast<void*>(me), 0, sizeof(Hero));
    me->state = kHeroPresent;
    me->serial = PlayerSerial();
    me->lastHeardTick = platform::clock::TickCount();
    CopyFixedText(me->name, "TestCharacter");
    CopyFixedText(me->skinName, kFallbackSkinName);
    me->level = kWorldEditorLevel;
    me->SetWord(kWorldEditorWord668, kWorldEditorWord668Value);
    // The record was just zeroed, so the sum is simply the first level's figure for class 0. With
    // no class table the experience stays 0.
    if (const ClassRecord* classes = ClassTable())
        me->experience += classes[0].levelColumns[kExperienceColumn][0];
    me->hitPoints = kWorldEditorHitPoints;
    me->maxHitPoints = kWorldEditorHitPoints;
    // Both this loop and the next begin at 1, so item 0 and spell 0 are not handed out.
    for (int item = 1; item < kItemCount; ++item) AddItemCount(*me, item, 1);
    for (int spell = 1; spell < kSpellCount; ++spell) LearnSpell(spell);
    RefreshItemsWindow(kAllItems);
    for (int& ability : me->abilities) ability = kWorldEditorAbility;
    SetCharacterPosition(kLocalHeroSlot, kWorldEditorStartX, kWorldEditorStartY);
}

// Returns 1 once the editor is open and 0 when the choice or the wizard is cancelled or the load
// fails. The local hero is replaced only after the load has succeeded, so giving up earlier keeps
// the character.
int StartWorldEditor(CMainFrame& frame) {
    WorldEditorChoice choice;
    if (!Chooser()(&frame, choice)) return 0;
    if (choice.newWorld) {
        if (!RunCreateWorldWizard(&frame)) return 0;
        // The name is read after the wizard has run, so the load picks up whatever world the
        // wizard made current.
        LoadWorld(CurrentWorldName(), kFirstMap, kFullLoad);
        // Success is judged by the name, not by the load's return value. That value tells whether
        // the map's picture loaded, and a world whose first map has no picture can still be
        // edited.
        if (TheWorldState().worldName != CurrentWorldName()) return 0;
    } else {
        // The load reports its own failures and then leaves the old world current.
        LoadWorld(choice.worldName, kFirstMap, kFullLoad);
        if (TheWorldState().worldName != choice.worldName) return 0;
    }
    SetWorldEditorOpen(true);
    MakeWorldEditorVessa();
    // A frame without a view skips only the mode change; the rest of the start goes on.
    if (CVessasView* view = frame.View()) {
        view->SetGameMode(kModeWorldMap);
    }
    // The hub has to be on screen before the tiling below, which is what places it.
    ShowWorldEditorHub(&frame).ShowWorld(TheWorldState().worldName);
    // The hub starts in its column, clear of the menu bar and of the map it edits.
    TileEditorWindows();
    ShowWorldEditorHelp();
    return 1;
}

void ShowWorldEditorHelp() {
    CVessasView* view = MainView();
    // The help goes into the chat pane, so without a view or its bottom pane there is nowhere to
    // print and the call ends quietly.
    if (!view || !view->BottomView()) return;
    char title[400];
    // The fixed words take 31 characters, which leaves room for 368 of the world's name; a longer
    // name is cut, not written past the buffer.
    std::snprintf(title, sizeof title, "You are now editing the world: %s",
                  TheWorldState().worldName.c_str());
    AddChatTextLine("", title, kHelpMagenta);
    AddChatTextLine("", "World Editor Dialog Features:", kHelpWhite);
    for (const char* line : kDialogLines) AddChatTextLine("", line, kHelpGreen);
    AddChatTextLine("", "Here are some useful chat window commands:", kHelpWhite);
    for (const char* line : kCommandLines) AddChatTextLine("", line, kHelpGreen);
    AddChatTextLine("", "To move around the map while the LINK editor is open, click in the mini-map.",
                    kHelpWhite);
}

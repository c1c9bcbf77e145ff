/*
 * Sets up a small, repeatable game world for the item tests and takes it down again. The
 * constructor points the configuration and the program folder at temporary directories, creates
 * the main frame, then fills the global tables with one local vessa and a handful of items. Those
 * tables, the options and the session phase outlive a test, so they are reset on the way in or
 * out. Picture tests also call CopyArt before creating their windows. A test that expects a
 * message box calls Answer first, and Pump carries posted messages and input to the windows.
 */
#include "items_fixture.h"

#include <cstdio>
#include <utility>

#include "core/game_message_box.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "image/game_palette.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/game_random.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/profile.h"
#include "resources/client_resources.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/item_art.h"
#include "world/options.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace items_test {

namespace {

// The kind decides the slot: for the wearable items below, slot = kind - 10, so the sword's 12
// gives slot 2 and the ring's 22 gives slot 12. The potion's 0 gives none.
void Define(ItemRecord& item, const char* name, int kind, int price, int attack, int defense, int level) {
    item.inUse = 1;
    CopyFixedText(item.name, name);
    item.kind = kind;
    item.price = price;
    item.attack = attack;
    item.defense = defense;
    item.level = level;
}

}  // namespace

// configDir is declared before config in the class, so its path exists when the environment
// variable is set from it.
ItemsTest::ItemsTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    platform::null_backend::UseVirtualClock(500000);
    platform::fs::SetCurrentFolder(programDir.Path());
    // Cached profile values from an earlier test would hide the new, empty configuration folder.
    platform::profile::ForgetCache();
    SetProgramFolder("");
    frame = std::make_unique<CMainFrame>();
    ClearQuestTables();  // element and hand names an earlier test's world left
    SetCurrentWorldName(kWorld);
    ResetWorldConfig();
    SetPlayerSerial(kMe);
    // Entry 0 is the record of class 1, the class number given to the local vessa below.
    ClassRecord& cls = ClassTable()[0];
    for (int i = 0; i < kAbilityCount; ++i) cls.maxAbility[i] = 255;
    for (int i = 0; i < kHandCount; ++i) cls.maxHandPP[i] = kPointsMaxDefault;
    for (int i = 0; i < kElementCount; ++i) cls.maxElementPP[i] = kPointsMaxDefault;
    Hero& me = Me();
    me.state = kHeroPresent;
    me.serial = kMe;
    me.classNumber = 1;
    me.level = 4;
    me.firstHand = 1;
    me.gold = 1000;
    CopyFixedText(me.name, "Ysolde");
    Define(Item(kSword), "Sword", 12, 60, 10, 0, 0);
    Define(Item(kAxe), "Axe", 13, 50, 8, 0, 0);
    Define(Item(kRing), "Ring", 22, 40, 0, 2, 0);
    Define(Item(kHelmet), "Helmet", 10, 100, 0, 5, 3);
    Define(Item(kPotion), "Potion", 0, 10, 0, 0, 0);
    Define(Item(kCheap), "Tin Ring", 22, 1, 0, 1, 0);
    Define(Item(kCrown), "Crown", 10, 500, 1, 9, 0);
    // Slots 2 to 9 are missing because they belong to the hands, named in the next table: entry 0
    // there is hand 1, slot 2.
    const std::pair<int, const char*> slots[] = {{0, "Helmet"},  {1, "Armor"}, {10, "Boots"},
                                                 {11, "Shield"}, {12, "Ring"}, {13, "Amulet"}};
    for (const auto& [slot, name] : slots) CopyFixedText(SmallTables().equipTypes[slot].name, name);
    const char* hands[] = {"Sword", "Axe", "Staff", "Bow", "Lute", "Fist", "Sling", "Whip"};
    for (int h = 0; h < kHandCount; ++h) {
        SmallTables().hands[h].inUse = 1;
        CopyFixedText(SmallTables().hands[h].name, hands[h]);
    }
    for (int id = 0; id < kOptionIdCount; ++id) StoreOption(id, 0);
    // A fixed seed makes random results the same in each run.
    platform::GameRand().Seed(1);
}

// The art sets and the frame go here, while the temporary folders still exist; the members holding
// those folders are destroyed after this body.
ItemsTest::~ItemsTest() {
    SetIncarnated(false);
    GoOnline(false);
    FreeItemArtSets();
    frame.reset();
    SetPlayerSerial(0);
    platform::profile::ForgetCache();
}

Hero& ItemsTest::Me() {
    return *LocalHero();
}

ItemRecord& ItemsTest::Item(int id) {
    return ItemTable()[id];
}

void ItemsTest::CopyArt() {
    platform::fs::CreateFolder(programDir / "art");
    for (const char* art : {"vessas.pal",
                            "bkEquip.jpg",
                            "itemTable.jpg",
                            "bkSpell.jpg",
                            "bkDemon.jpg",
                            "shopBorder256.bmp",
                            "shopSquareBorder256.bmp",
                            "misc32.bmp",
                            "disease.bmp",
                            "items.bmp",
                            "darts.bmp",
                            "helmets.bmp",
                            "armor.bmp",
                            "swords.bmp",
                            "staffs.bmp",
                            "bows.bmp",
                            "music.bmp",
                            "right5.bmp",
                            "right6.bmp",
                            "right7.bmp",
                            "right8.bmp",
                            "boots.bmp",
                            "rings.bmp",
                            "amulets.bmp",
                            "shields.bmp",
                            "spells.bmp"})
        platform::fs::Copy(test_support::GameDir() + "/art/" + art, programDir / "art/" + art, false);
    // Fonts added by an earlier test are dropped first, so the list does not grow with each call.
    platform::ClearAddedFonts();
    platform::AddFontFile(test_support::GameDir() + "/tempsitc.ttf", "Tempus Sans ITC");
    // The palette and the art sets are loaded from the private folder, so this has to follow the
    // copying.
    LoadGamePalette(programDir.Path());
    LoadItemArtSets(kWorld);
}

void ItemsTest::Pump() {
    platform::Message m;
    // Messages that a handler posts during the loop are delivered too, since it runs until the
    // queue is empty.
    while (platform::PeekMessage(m)) {
        platform::TranslateMessage(m);
        platform::DispatchMessage(m);
    }
}

void ItemsTest::GoOnline(bool on) {
    // The phase is set directly, so no connection is made.
    ThePeerSession().phase = on ? kPhaseOnline : 0;
}

void ItemsTest::Answer(int button) {
    // Call this before the code that opens the box: a modal box does not return until something
    // answers it.
    script.Then([this, button](platform::Window& d) {
        // Text and caption are kept for game message boxes; a different kind of dialog gets the
        // command but leaves no entry in boxes.
        if (auto* b = dynamic_cast<CGameMessageBoxDlg*>(&d)) boxes.push_back({b->Text(), b->Caption()});
        // Yes and No have control ids of their own in this box, so 6 and 7 are translated, while 1
        // for OK is passed on as it is.
        const int id = button == platform::IDYES ? kIdcYes : button == platform::IDNO ? kIdcNo : button;
        // Posted rather than sent, so the box handles the button in its own message loop after
        // this callback has returned.
        d.PostMessage(platform::WM_COMMAND, std::uintptr_t(id));
    });
}

}  // namespace items_test

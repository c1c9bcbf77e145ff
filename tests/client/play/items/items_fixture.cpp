#include "items_fixture.h"

#include <cstdio>

#include "core/game_message_box.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"
#include "platform/profile.h"
#include "resources/client_resources.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "world/fixed_text.h"
#include "world/options.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace items_test {

namespace {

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

ItemsTest::ItemsTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    platform::null_backend::UseVirtualClock(500000);
    platform::fs::SetCurrentFolder(programDir.Path());
    platform::profile::ForgetCache();
    SetProgramFolder("");
    frame = std::make_unique<CMainFrame>();
    SetCurrentWorldName(kWorld);
    ResetWorldConfig();
    SetPlayerSerial(kMe);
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
    for (int id = 0; id < kOptionIdCount; ++id) StoreOption(id, 0);
    platform::GameRand().Seed(1);
}

ItemsTest::~ItemsTest() {
    SetIncarnated(false);
    GoOnline(false);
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

void ItemsTest::GoOnline(bool on) {
    ThePeerSession().phase = on ? kPhaseOnline : 0;
}

void ItemsTest::Answer(int button) {
    script.Then([this, button](platform::Window& d) {
        if (auto* b = dynamic_cast<CGameMessageBoxDlg*>(&d)) boxes.push_back({b->Text(), b->Caption()});
        const int id = button == platform::IDYES ? kIdcYes : button == platform::IDNO ? kIdcNo : button;
        d.PostMessage(platform::WM_COMMAND, std::uintptr_t(id));
    });
}

}  // namespace items_test

/*
 * Starts the client afresh for each pet test and puts the shared state back afterwards. The
 * constructor lays out a temporary program folder, starts the application on it, then overwrites
 * the hero, monster, experience and pet tables with known values. Tests change that state through
 * the helpers and read results back from the chat log, the sound table and the captured packets.
 * Much of it is global and outlives the fixture, so a value changed here must be reset by the
 * constructor or the destructor.
 */
#include "pets_fixture.h"

#include <cstring>

#include "chat/chat_pane.h"
#include "core/vessas_view.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/game_random.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "play/pets/pet_state.h"
#include "play/scene/scene_actors.h"
#include "session/packet_scene.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "session/session_start.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_state.h"

namespace pets_test {

namespace {

void DefineMonster(int id, const char* name, int level, int element, int wisdom, int flags) {
    MonsterRecord& m = MonsterTable()[id];
    // Clears whatever the table held under this id, so fields not set below are zero.
    std::memset(&m, 0, sizeof m);
    m.inUse = 1;
    CopyFixedText(m.name, name);
    CopyFixedText(m.skin, "lostsoul");
    m.level = level;
    m.element = element;
    m.maxHP = 40;
    m.maxMP = 10;
    m.strength = m.stamina = m.agility = m.dexterity = 20;
    m.wisdom = wisdom;
    m.flags = flags;
}

}  // namespace

// configDir is declared before config, so its folder exists when the variable is set, and both
// environment settings are in place before app is constructed.
PetsTest::PetsTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    platform::fs::SetCurrentFolder(programDir.Path());
    platform::null_backend::UseVirtualClock(500000);
    // Drops messages still queued from an earlier test, which would otherwise reach this test's
    // windows.
    platform::EventLoop::Instance().RemoveIf([](const platform::Message&) { return true; });
    platform::ClearAddedFonts();
    platform::AddFontFile(test_support::GameDir() + "/tempsitc.ttf", "Tempus Sans ITC");
    for (int id = 0; id < kOptionIdCount; ++id) StoreOption(id, 0);
    platform::fs::CreateFolder(programDir / "monsters");
    // DefineMonster gives each monster the skin lostsoul, so this one picture serves them all.
    platform::fs::Copy(test_support::GameDir() + "/monsters/lostsoul.bmp", programDir / "monsters/lostsoul.bmp",
                       false);
    platform::fs::CreateFolder(programDir / "art");
    platform::fs::Copy(test_support::GameDir() + "/art/vessas.pal", programDir / "art/vessas.pal", false);
    platform::StartWindowSystem();
    app.SetProgramFolderForTest(programDir.Path());
    app.SetCommandLine("");
    // Comes after the folder, the files and the window system, which the application starts on.
    EXPECT_TRUE(app.InitInstance());
    SetPlayerSerial(kMe);
    Hero& me = Me();
    me.state = kHeroPresent;
    me.serial = kMe;
    me.level = 10;
    me.hitPoints = me.maxHitPoints = 30;
    CopyFixedText(me.name, "Ysolde");
    SetIncarnated(true);
    RestartPlayTimeStamp();  // as incarnating does: a pet's age counts the vessa's time played from here
    SetCurrentWorldName(kWorld);
    DefineMonster(kWolf, "Wolf", 3, 5, 10, 0);
    DefineMonster(kOwl, "Owl", 4, 2, 0, 0);
    DefineMonster(kGolem, "Golem", 2, 0, 10, 1);
    DefineMonster(kDrake, "Drake", 12, 1, 10, 0);
    DefineMonster(kTenLevels, "Troll", 10, 3, 10, 0);
    ClassTable()[0].levelColumns[kColXpNeeded][0] = 0;
    // Makes levels easy to check by hand: level 3 begins at 900 and level 10 at 10000.
    for (int level = 1; level <= 100; ++level) ClassTable()[0].levelColumns[kColXpNeeded][level] = 100 * level * level;
    ClearPetPen();
    ThePetWorld().currentSlot = 0;
    ThePetWorld().petInBattle = false;
    ThePetWorld().summonedSlot = -1;
    ThePetWorld().animation = PetAnimation{};
    TheServerRules().noPets = 0;
    // The tap is global but captures this fixture, so the destructor has to clear it before sent
    // is destroyed.
    PacketSendTap() = [this](const SentPacketView& v) { sent.emplace_back(v.line); };
    // A fixed seed repeats the same random choices in each run, which exact values and golden
    // pictures need.
    platform::GameRand().Seed(1);
}

// The members outlive this body, so app can still be closed here, and it is closed before the
// window system under it.
PetsTest::~PetsTest() {
    PacketSendTap() = nullptr;
    TheSessionLink() = SessionLink{};
    ThePeerSession().phase = 0;
    TheServerRules().noPets = 0;
    SetIncarnated(false);
    SetPlayerSerial(0);
    app.ExitInstance();
    platform::ShutdownWindowSystem();
}

Hero& PetsTest::Me() {
    return *LocalHero();
}

// The slot is not checked; it must be from 0 to kPetSlots - 1.
PetRecord& PetsTest::Pet(int slot) {
    return ThePetPen()->pets[slot];
}

// The level is the caller's and need not match the monster table. Needs, training, nickname and
// lastTick stay zero from the clearing.
PetRecord& PetsTest::MakePet(int slot, int monster, int level) {
    PetRecord& p = Pet(slot);
    std::memset(&p, 0, sizeof p);
    const MonsterRecord& m = MonsterTable()[monster];
    p.state = kPetInPen;
    p.monster = monster;
    CopyFixedText(p.name, FixedText(m.name));
    CopyFixedText(p.skin, FixedText(m.skin));
    p.level = level;
    p.element = m.element;
    p.hitPoints = p.maxHitPoints = 40;
    p.magicPoints = p.maxMagicPoints = 10;
    // Slots 0, 1 and 2 stand at 20, 50, then 45, 60 and 70, 70; slot 3 would share the place of
    // slot 0. With the target equal to the position, the pet has nowhere to walk.
    p.x = p.targetX = 20 + 25 * (slot % 3);
    p.y = p.targetY = 50 + 10 * (slot % 3);
    p.owner = kMe;
    p.minuteCounter = 59;  // neither digestion nor mood on the first update
    return p;
}

void PetsTest::GoOnline(bool on) {
    ThePeerSession().phase = on ? kPhaseOnline : 0;
}

void PetsTest::EnterScene() {
    Me().sceneHostSerial = kMe;
    const int slot = AddHeroActor(Me());
    // A failed assertion leaves this helper but not the calling test; it keeps a negative slot
    // from being used as an index.
    ASSERT_GE(slot, 0);
    Scene().actors[slot].actionStatus = kActorAwaitingChoice;
    Scene().actors[slot].hitPoints = 30;
}

SceneBlock& PetsTest::Scene() {
    return *PacketScene();
}

int PetsTest::LivingMonsterActors() const {
    int n = 0;
    // Each comparison adds 0 or 1, so dead monsters, free entries and players' actors add nothing.
    for (const Actor& a : PacketScene()->actors) n += a.state > 0 && a.serial == kMonsterSerial && a.hitPoints > 0;
    return n;
}

// Returns the whole log since the start, or an empty text while there is no main view.
std::string PetsTest::ChatLog() const {
    CBottomView* chat = MainView() ? MainView()->BottomView() : nullptr;
    return chat ? chat->Log().GetText() : "";
}

// Finds the name among the loaded named sounds, ignoring case. It cannot tell how often or when a
// sound was played.
bool PetsTest::SoundPlayed(const std::string& name) const {
    for (int id = kFirstNamedSound; id < kFirstNamedSound + kNamedSoundCount; ++id)
        if (const SoundEntry* e = NamedSound(id); e && EqualsIgnoreCase(FixedText(e->name), name)) return true;
    return false;
}

std::vector<std::string> PetsTest::SentOf(char type) const {
    std::vector<std::string> out;
    // The type is the fourth character of a packet line; shorter lines are skipped.
    for (const std::string& line : sent)
        if (line.size() > 3 && line[3] == type) out.push_back(line);
    return out;
}

// Runs until the queue is empty, so messages posted by the handlers themselves are delivered too.
void PetsTest::Pump() {
    platform::Message m;
    while (platform::PeekMessage(m)) {
        platform::TranslateMessage(m);
        platform::DispatchMessage(m);
    }
}

}  // namespace pets_test

// Pets between real clients on a real kep: a new vessa buys a Toadling at the Vale Market and
// christens it in its pen; on its next start, a level higher, it calls the toad into a fight hosted by
// the other player, where both see it come, and recalls it; a third peer's forged pets are
// refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "fight_steps.h"
#include "pet_steps.h"
#include "play/pets/pet_pen.h"
#include "raw_peer_steps.h"
#include "scenario_clients.h"
#include "session/packet_scene.h"
#include "tactics_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

const std::string kLogSettings = std::string(kChatLogOn) + kBattleLogOn;

// The toad's nickname as the saved pen holds it; empty when the pen file cannot be read.
std::string SavedNickname(const Client& c, const std::string& vessa) {
    const std::string bytes = Read(c, SavedHeroFile(vessa, ".pet"));
    if (bytes.size() != sizeof(PetPen)) return {};
    PetPen pen;
    std::memcpy(static_cast<void*>(&pen), bytes.data(), sizeof pen);
    return std::string(pen.pets[0].nickname, strnlen(pen.pets[0].nickname, sizeof pen.pets[0].nickname));
}

// The pen is seen as the player sees it: the toad's arrival in the chat, the pen window opened from
// the equipment window, where the toad is christened with a name too long for it, and the toad's
// moods, which move only for a pet that lives in the pen. Leaving saves the pen with the name cut.
TEST(PetTogether, ANewVessaBuysAToadlingAtTheMarketAndChristensItInItsPen) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client b;
    const std::string script =
        PlayNowScript() + PickWorldScript() + IncarnateScript("Bryn") + BuyToadlingScript(kMenuSettleMs) +
        ShowEquipment(kMenuSettleMs) + At(kPaintMs, std::string("click ") + kTrainPetButton) +
        WaitForWindow(kPenTitle) + At(kPaintMs, std::string("move ") + kChristenButton) +
        At(2 * kPaintMs, std::string("click ") + kChristenButton) + WaitForWindow("Question") +
        At(kPaintMs, "text \"Sir Hopsalot the Great\"") + At(kPaintMs + 300, "key enter") +
        WaitInFile(ChatLogName(), "Your pet Moss Toad is ") +
        At(kPaintMs, std::string("click ") + kPenClose) + ExitScript(kPaintMs);
    Launch(b, kSerialB, script, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(b.child.Valid());
    const std::string chatFile = b.programFolder / ChatLogName();
    const bool bought = WaitForFileText(chatFile, kAcquiredToad);
    const bool moody = bought && WaitForFileText(chatFile, "Your pet Moss Toad is ");
    const bool left = moody && WaitForLeaving(b);
    EXPECT_EQ(Finish(b), 0);
    const std::string chat = Read(b, ChatLogName());
    const std::string seen = chat + "\n--- trace\n" + TraceOf(b);
    ASSERT_TRUE(bought) << seen;
    EXPECT_TRUE(moody) << seen;
    // Bought once, in the market's own scene.
    EXPECT_LT(chat.find("A hedgehog weighs acorns on a leaf."), chat.find(kAcquiredToad)) << seen;
    EXPECT_EQ(chat.find(kAcquiredToad), chat.rfind(kAcquiredToad)) << seen;
    ASSERT_TRUE(left) << seen;
    EXPECT_EQ(SavedNickname(b, "Bryn"), "Sir Hopsalot th");
}

constexpr const char* kCampLine = "Dew hangs on every leaf.";
constexpr int kHostSouth = 20;
constexpr int kHollowStag = 5;  // untameable
constexpr int kSummon = 0, kRelease = 2;

std::string Hex(unsigned v, int digits) {
    char t[9];
    std::snprintf(t, sizeof t, "%0*X", digits, v);
    return t;
}

// A 'K' as a guest's client packs it: the mode, the monster, level, HP, HP most, MP, MP most,
// attack, defense, experience, the five abilities and the record's reserved word.
std::string PetLine(int mode, int monster, int level, int hp, std::uint32_t claimed = kRawPeerSerial) {
    std::string payload = Hex(unsigned(mode), 2) + Hex(unsigned(monster), 4) + Hex(unsigned(level), 4);
    for (int v : {hp, hp, 0, 0, 50, 50}) payload += Hex(unsigned(v), 4);
    payload += Hex(0, 8);
    for (int i = 0; i < 5; ++i) payload += Hex(40, 2);
    return RawPeerLine('K', payload + Hex(0, 8), claimed);
}

// The host's camp fight goes on while a peer outside it asks for a huge untameable pet, then
// releases a toad twice, in its own name and in the host's: the host adds nothing.
TEST(PetTogether, TheHostAddsNoForgedPet) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a;
    const std::string script = PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") +
                               WalkBy(kPaintMs, 0, kHostSouth) + Camp(kWalkEndsMs);
    Launch(a, kSerialA, script, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(a.child.Valid());
    const std::string chatFile = a.programFolder / ChatLogName();
    const bool camped = WaitForFileText(chatFile, kCampLine);
    auto peer = kep_test::Join(kep, "127.0.0.9");
    ASSERT_NE(peer, nullptr);
    peer->Send(RawPeerLine('0', ""));
    peer->Send(RawPeerLine('3', PeerNamePayload("Mallory")));
    const bool known = camped && WaitForFileText(chatFile, IncarnatedLine("Mallory"));
    for (std::uint32_t claimed : {kRawPeerSerial, kSerialA}) {
        peer->Send(PetLine(kSummon, kHollowStag, 99, 30000, claimed));
        peer->Send(PetLine(kRelease, 1, 1, 20, claimed));
        peer->Send(PetLine(kRelease, 1, 1, 20, claimed));
    }
    // Lines arrive in order: once the peer's new name shows, its pets were handled.
    peer->Send(RawPeerLine('3', PeerNamePayload("Mordred")));
    const bool handled = known && WaitForFileText(chatFile, IncarnatedLine("Mordred"));
    EXPECT_EQ(Finish(a), 0);
    const std::string trace = TraceOf(a), battle = Read(a, BattleLogName());
    const std::string seen = Read(a, ChatLogName()) + "\n--- battle\n" + battle + "\n--- trace\n" + trace +
                             "\n--- kep\n" + kep.Output();
    ASSERT_TRUE(camped && known && handled) << seen;
    // The asks reached the host, which took none of them: the only monsters it sent out are the
    // camp's two toads.
    EXPECT_TRUE(Holds(trace, "Client is asking to add pet 5 to the scene.")) << seen;
    EXPECT_TRUE(Holds(trace, "Client is asking to add pet 1 to the scene.")) << seen;
    int monsters = 0;
    for (const auto& [slot, line] : LastActorLines(trace)) monsters += Holds(line, "(FFFFFFFF) state 1");
    EXPECT_EQ(monsters, 2) << seen;
    EXPECT_FALSE(Holds(battle + Read(a, ChatLogName()), "Hollow Stag")) << seen;
}

constexpr int kPetSlot = 4;
constexpr const char* kRecalled = "Bryn has recalled the Moss Toad from battle!";

// A pet must be below its owner's level, so the guest is a vessa that has fought before: it buys
// its Toadling on a first start and leaves; its save is then raised to level 3.
void MakeTheGuestAToadOwnerOfLevel3(Client& b, int port) {
    Launch(b, kSerialB,
           PlayNowScript() + PickWorldScript() + IncarnateScript("Bryn") + BuyToadlingScript(kMenuSettleMs) +
               ExitScript(kBackFromMarketMs),
           port, kTraceDispatch, kLogSettings);
    ASSERT_TRUE(b.child.Valid());
    const bool left = WaitForLeaving(b);
    EXPECT_EQ(Finish(b), 0);
    ASSERT_TRUE(left) << Read(b, ChatLogName()) << "\n--- trace\n" << TraceOf(b);
    ASSERT_TRUE(fs::exists(b.programFolder / SavedHeroFile("Bryn", ".pet")));
    ASSERT_TRUE(RaiseSavedVessa(b, "Bryn", 3));
}

// The next start: the host camps once the guest is in the world (or it fights the toads alone);
// the guest, back at the market's link, joins and, asked for its first action, calls its pet, then
// does what `then` says.
void CampAndCallThePet(Client& a, Client& b, int port, const std::string& then) {
    const std::string hostScript = PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") +
                                   WaitInTrace(IncarnatedLine("Bryn")) + WalkBy(kPaintMs, 0, kHostSouth) +
                                   Camp(kWalkEndsMs);
    const std::string guestScript =
        PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() +
        IncarnateSavedScript() + DeclineGlobeQuestion() + WaitInFile(a.programFolder / ChatLogName(), kCampLine) +
        JoinHostAt(1500, -kMarketDx, kHostSouth - kMarketDy) + WaitInTrace(kTraceActionPrompt) +
        ShowEquipment(kPaintMs) + PressPetButton(kPaintMs) + then;
    Launch(a, kSerialA, hostScript, port, kTraceDispatch, kLogSettings);
    StartAgain(b, guestScript, port);
}

// Host, two toads, guest: the pet takes the next slot, on both sides.
bool PetShown(const Client& c) {
    const auto actors = LastActorLines(TraceOf(c));
    const auto pet = actors.find(kPetSlot);
    return pet != actors.end() && Holds(pet->second, "(FFFFFFFF) state 1");
}

std::string Seen(const Client& a, const Client& b, const kep_test::KepProcess& kep) {
    return "\n--- host chat\n" + Read(a, ChatLogName()) + "\n--- host battle\n" + Read(a, BattleLogName()) +
           "\n--- guest chat\n" + Read(b, ChatLogName()) + "\n--- guest battle\n" + Read(b, BattleLogName()) +
           "\n--- host trace\n" + TraceOf(a) + "\n--- guest trace\n" + TraceOf(b) + "\n--- kep\n" +
           kep.Output();
}

int PromptsOf(const Client& c) {
    return Count(TraceOf(c), kTraceActionPrompt);
}

// The pet button works only on the guest's turn, and the call spent the turn it came in: the
// recall waits for the host's next prompt.
TEST(PetTogether, TheGuestsToadComesIntoTheHostsFightAndIsRecalledOnBoth) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    ASSERT_NO_FATAL_FAILURE(MakeTheGuestAToadOwnerOfLevel3(b, kep.Port()));
    CampAndCallThePet(a, b, kep.Port(), WaitForCue(b, "recall") + PressPetButton(kPaintMs));
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());
    const bool came = Eventually([&] { return PetShown(a) && PetShown(b); }, 2 * kRunLimitMs);
    const int promptsThen = PromptsOf(b);
    const bool prompted = came && Eventually([&] { return PromptsOf(b) > promptsThen; }, kRunLimitMs);
    if (prompted) Cue(b, "recall");
    const bool recalled = prompted && BothHold(a, b, ChatLogName(), kRecalled, kRunLimitMs);
    const std::string seen = Seen(a, b, kep);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    ASSERT_TRUE(came) << seen;
    ASSERT_TRUE(prompted) << seen;
    ASSERT_TRUE(recalled) << seen;
    EXPECT_TRUE(Holds(TraceOf(a), "Client is asking to add pet 1 to the scene.")) << seen;
}

// On a server whose rules forbid pets the same call asks the host nothing. The guest's word after
// the call reaches the host behind anything the call sent, so the host has seen all of it.
TEST(PetTogether, NoPetComesOnAServerThatForbidsThem) {
    kep_test::KepProcess kep{{"/listen=0"}, {{"preferences.ini", "[General]\nRULES=noPets\n"}}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    ASSERT_NO_FATAL_FAILURE(MakeTheGuestAToadOwnerOfLevel3(b, kep.Port()));
    constexpr const char* kAfterCall = "no toad today";
    CampAndCallThePet(a, b, kep.Port(), Say(kMenuSettleMs + 7000, kAfterCall));
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());
    const bool said = WaitForFileText(a.programFolder / ChatLogName(), kAfterCall);
    const std::string seen = Seen(a, b, kep);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    ASSERT_TRUE(said) << seen;
    EXPECT_TRUE(Holds(TraceOf(a), "Scene actor 3 (00000222)")) << "the guest was in the fight" << seen;
    EXPECT_FALSE(Holds(TraceOf(a), "Client is asking to add pet")) << seen;
    EXPECT_FALSE(PetShown(a) || PetShown(b)) << seen;
}

}  // namespace

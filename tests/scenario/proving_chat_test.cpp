// A scene that asks, as a player of the proving yard meets it on a real kep: the Waiting Room's
// host speaks, the answer typed on the chat line is taken as a yes, the server is asked to
// remember a visit and to tell what it was told before, and the room shows its notes page before it
// sends the player back to the map.
#include <gtest/gtest.h>

#include <string>

#include "../server/relay/kep_fixture.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr char kRoom[] = "The Waiting Room";
constexpr char kAnswer[] = "yes, I am here";
constexpr char kTakenAsYes[] = "You said yes.";
constexpr char kRemembered[] = "The server remembers";
constexpr char kPageShown[] = "SCENE - Viewing HTML(notes.html)";
// What the server kept from an earlier evening: the player's side has never seen it.
constexpr char kKeptOnServer[] = "[proving]\nkeeper=Old Marrow\n";
constexpr char kToldByServer[] = "The keeper here is Old Marrow.";

TEST(ProvingChat, AnAnswerTypedOnTheChatLineIsTakenAsYes) {
    ASSERT_TRUE(FindYardLink(kRoom).found);
    kep_test::KepProcess kep{{"/listen=0"}, {{"kepVariableCache/proving.ini", kKeptOnServer}}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string script = PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Oda") +
                               WalkInYard(kMenuSettleMs, kProvingGate, kRoom) +
                               WaitInTrace("SCENE - Starting ASK wait") + Typed(kPaintMs, kAnswer) +
                               WaitInFile(ChatLogName(), kToldByServer) + WaitInTrace(kPageShown) +
                               At(kPaintMs, "click \"Back To Game\"");
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    ASSERT_TRUE(WaitForFileText(c.programFolder / ChatLogName(), kRemembered)) << Seen(c, kep);
    // Once the page is closed the room's last line sends the player back to the map.
    const auto backOnMap = [&] {
        const std::string trace = TraceOf(c);
        const std::size_t page = trace.find(kPageShown);
        return page != std::string::npos && trace.find(Screen(kWorldMapScreen), page) != std::string::npos;
    };
    EXPECT_TRUE(Eventually(backOnMap)) << Seen(c, kep);
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName());
    EXPECT_TRUE(Holds(chat, "Oda:  Is anyone there?")) << Seen(c, kep);
    EXPECT_TRUE(Holds(chat, kTakenAsYes)) << Seen(c, kep);
    EXPECT_TRUE(Holds(chat, "The server remembers 1.")) << Seen(c, kep);
    // The value asked of the server came back from it, and the player's side keeps it now.
    EXPECT_TRUE(Holds(chat, kToldByServer)) << Seen(c, kep);
    EXPECT_TRUE(Holds(Read(c, "variableCache/proving.ini"), "keeper=Old Marrow")) << Seen(c, kep);
}

}  // namespace

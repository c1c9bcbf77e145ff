// Server variables between two clients of a real kep: sets relayed to the others, gets answered to
// the asker, names made safe and refused, and the empty answer with the option off.
#include <gtest/gtest.h>

#include <filesystem>

#include "admin_support.h"

namespace kep_test {
namespace {

std::string Reply(TcpPeer& peer, int timeoutMs = 2000) {
    return peer.ReadUntil(":QF@V", timeoutMs);
}

class VariablesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(kep.Port(), 0) << kep.Output(); }
    KepProcess kep{{"/listen=0"}};
};

TEST_F(VariablesTest, SetIsRelayedToOthersAndGetAnsweredToTheAsker) {
    auto a = Join(kep, "127.0.0.2");
    auto b = Join(kep, "127.0.0.3");
    a->Send(KepLine('9', 0x0000A001, "world,players,best=score,[top], 3,2,1"));
    EXPECT_EQ(Reply(*b), ":QF@V0000A001world,players,best_score,[top], 3,2,1\r");
    EXPECT_EQ(Reply(*a, 300), "");  // not echoed
    b->Send(KepLine('8', 0x0000B002, "world,players,best=score,"));
    EXPECT_EQ(Reply(*b), ":QF@V0000B002world,players,best_score,[top], 3,2,1\r");
    EXPECT_EQ(Reply(*a, 300), "");
    b->Send(KepLine('8', 0x0000B002, "world,players,never,"));
    EXPECT_EQ(Reply(*b), ":QF@V0000B002world,players,never,\r");
    std::string stored = FileText(kep, "kepVariableCache/world.ini");
    EXPECT_NE(stored.find("[players]"), std::string::npos) << stored;
    EXPECT_NE(stored.find("best_score=[top], 3,2,1"), std::string::npos) << stored;
}

TEST_F(VariablesTest, RefusedSetsAreNeitherStoredNorAnswered) {
    auto a = Join(kep, "127.0.0.2");
    auto b = Join(kep, "127.0.0.3");
    const char* refused[] = {
        "0000A001world,Admins,x,1",      // admin categories belong to the server
        "00000000world,players,x,1",     // serial 0
        "0000A001my.world,players,x,1",  // a dot
        "0000A001../up,players,x,1",    "0000A001a\\b,players,x,1", "0000A001c:d,players,x,1",
        "0000A001world,players",  // a comma missing
    };
    for (const char* text : refused)
        a->Send(KepLine('9', std::uint32_t(std::stoul(std::string(text, 8), nullptr, 16)), text + 8));
    a->Send(":QF101marker00\r");
    EXPECT_EQ(b->ReadUntil(":"), ":QF101marker00\r");
    namespace fs = std::filesystem;
    fs::path cache = fs::path(kep.Folder()) / "kepVariableCache";
    EXPECT_TRUE(!fs::exists(cache) || fs::is_empty(cache));
    EXPECT_FALSE(fs::exists(fs::path(kep.Folder()) / "up.ini"));
    EXPECT_FALSE(fs::exists(fs::path(kep.Folder()).parent_path() / "up.ini"));
    // A get of a dotted name answers empty; one that would leave the folder is not answered.
    a->Send(KepLine('8', 0x0000A001, "my.world,players,x,") + KepLine('8', 0x0000A001, "a\\b,players,x,"));
    EXPECT_EQ(Reply(*a), ":QF@V0000A001my.world,players,x,\r");
    EXPECT_EQ(Reply(*a, 300), "");
}

TEST(VariablesOff, EveryRequestGetsTheEmptyAnswer) {
    KepProcess kep{{"/listen=0"}, {{"preferences.ini", "[options]\nserverSupportsVariables=0\n"}}};
    ASSERT_GT(kep.Port(), 0);
    auto a = Join(kep, "127.0.0.2");
    auto b = Join(kep, "127.0.0.3");
    a->Send(":KEP80100000000\r" + KepLine('9', 0x0000A001, "world,players,x,1") + ":QF101marker00\r");
    EXPECT_EQ(a->ReadLine(), ":QF@V00000000,,,\r");
    EXPECT_EQ(a->ReadLine(), "\n");
    EXPECT_EQ(a->Drain(), "");
    EXPECT_EQ(b->ReadUntil(":"), ":QF101marker00\r");
}

}  // namespace
}  // namespace kep_test

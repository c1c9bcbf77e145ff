// A real client on a real kep meets a peer (a raw lobby-line peer on another slot) whose name
// would be a path out of the diary's folder, then one whose name is markup: the path is refused
// and writes nothing; the markup name is kept, shown and stored as plain text, inside the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "raw_peer_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr char kPathName[] = "..\\worlds\\evergreen\\quest";
constexpr char kMarkupName[] = "<b onclick=x>Mallory";

TEST(PeerNames, APathNameWritesNothingAndAMarkupNameStaysText) {
    namespace fs = std::filesystem;
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    const fs::path quest = fs::path(test_support::GameDir()) / "worlds" / "evergreen" / "quest.txt";
    const std::string questBefore = test_support::ReadWholeFile(quest);
    Client a;
    Launch(a, kSerialA, PlayNowScript() + PickWorldScript() + IncarnateScript("Alder"), kep.Port(),
           kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(a.child.Valid());
    const bool onMap = WaitForFileText(TraceFile(a), Screen(kWorldMapScreen));

    auto peer = kep_test::Join(kep, "127.0.0.9");
    ASSERT_NE(peer, nullptr);
    peer->Send(RawPeerLine('0', ""));
    peer->Send(RawPeerLine('3', PeerNamePayload(kPathName)));
    const bool refused =
        onMap && WaitForFileText(TraceFile(a), std::string("Refused peer name: ") + kPathName);
    peer->Send(RawPeerLine('3', PeerNamePayload(kMarkupName)));
    const std::string chatFile = a.programFolder / ChatLogName();
    const bool met = refused && WaitForFileText(chatFile, IncarnatedLine(kMarkupName));
    EXPECT_EQ(Finish(a), 0);
    ASSERT_TRUE(met) << TraceOf(a) << kep.Output();

    EXPECT_EQ(test_support::ReadWholeFile(quest), questBefore);
    const fs::path folder = a.programFolder.Path();
    EXPECT_FALSE(fs::exists(folder / "worlds" / "evergreen" / "quest.ini"));
    // The peer is known by its serial, under the markup name, and nothing else came of the path.
    const std::string known = test_support::ReadWholeFile(folder / "sernums" / "GROUP_44.ind");
    EXPECT_NE(known.find(std::string("lastIncarnationName=") + kMarkupName), std::string::npos) << known;
    EXPECT_EQ(known.find("worlds"), std::string::npos) << known;
    for (const auto& entry : fs::recursive_directory_iterator(folder, fs::directory_options::none)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("quest"), std::string::npos) << entry.path();
    }
}

}  // namespace

// A real client on a real kep meets a peer (a raw lobby-line peer on another slot) whose name
// would be a path out of the diary's folder, then one whose name is markup: the path is refused
// and writes nothing; the markup name is kept, shown and stored as plain text, inside the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../client/session/raw_peer_lines.h"
#include "../server/relay/kep_fixture.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
using packet_test::DataLine;
using packet_test::Hex8;
using packet_test::Sealed;

constexpr std::uint32_t kPeer = 0x00000444;
constexpr int kPeerTladdr = 0x21;
constexpr char kPathName[] = "..\\worlds\\evergreen\\quest";
constexpr char kMarkupName[] = "<b onclick=x>Mallory";

std::string PeerLine(char type, const std::string& payload) {
    return DataLine(kPeerTladdr, Sealed(":;o" + std::string(1, type) + Hex8(kPeer) + "D" + payload));
}

// A present vessa of the third class, version 2711, 5 minutes played, no scene, no party.
std::string NamePayload(const std::string& name) {
    return std::string("DB") + Hex8(2711) + Hex8(5) + Hex8(0) + Hex8(0) + name + ",ranger,," + Hex8(0);
}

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
    peer->Send(PeerLine('0', ""));
    peer->Send(PeerLine('3', NamePayload(kPathName)));
    const bool refused = onMap && WaitForFileText(TraceFile(a), std::string("Refused peer name: ") + kPathName);
    peer->Send(PeerLine('3', NamePayload(kMarkupName)));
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

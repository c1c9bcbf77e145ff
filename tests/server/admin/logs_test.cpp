// Which log files a scripted run leaves: without "/fudge" only the remote-administration log and
// kepData.ini, with it every log the events touch.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "admin_support.h"

namespace kep_test {
namespace {

// Files that are not logs: the settings and lists the run reads or changes.
const std::set<std::string> kNotLogs = {
    "kep",         "libplatform.so", "out.txt",         "admins.dat",       "banData.ini",
    "mutants.dat", "config",         "preferences.ini", "kepVariableCache", "kepId1.lock"};

// Runs one short session against a real server process and returns the names left in its folder,
// less those in kNotLogs; data receives the text of kepData.ini. The list of files is taken by
// value because admins.dat is added to it, so a caller passes just its extra files. Each step
// waits for a visible sign of the one before, since the events reach the server over separate
// sockets.
std::set<std::string> ScriptedRun(bool fudge, std::string& data, std::vector<KepProcess::File> files = {}) {
    UdpPeer master("127.0.0.1");
    files.push_back({"admins.dat", "0000A001 secret\n"});
    KepProcess kep{
        PublicArgs(master, fudge ? std::vector<std::string>{"/fudge"} : std::vector<std::string>{}), files};
    EXPECT_GT(kep.Port(), 0) << kep.Output();
    EXPECT_NE(master.Receive(), "");
    auto admin = Player(kep, "127.0.0.10", "0000A001");
    auto player = Player(kep, "127.0.0.3", "0000B002");
    // Both lines go out before the ban below, which ends this connection; waiting for the comment
    // in the output shows that they were taken in.
    player->Send(KepLine('9', 0xB002, "world,players,x,1") + KepLine('5', 0xB002, "nice server"));
    EXPECT_TRUE(kep.WaitFor("Player comment from 127.0.0.3"));
    admin->Send(KepLine('6', 0xA001, "secret BAN 0000B002 rude"));
    EXPECT_TRUE(player->ClosedWithin(kHangMs));
    // A master answer from a stranger is ignored.
    UdpPeer stranger("127.0.0.9");
    // The explicit length of 16 keeps the zero bytes, at which a plain literal would end after its
    // first letter.
    stranger.SendTo(kep.Port(), std::string("M\0\0\0\x7F\0\0\x09\x70\x17\0\0\0\0\0\0", 16));
    // Resetting the pointer closes the administrator's connection, and the wait that follows lets
    // the disconnect be recorded before the server is stopped.
    admin.reset();
    EXPECT_TRUE(kep.WaitFor("Disconnect from client: 127.0.0.10"));
    EXPECT_EQ(kep.Stop(), 0);
    data = FileText(kep, "kepData.ini");
    std::set<std::string> names;
    // The walk does not enter subfolders, so a file inside config or kepVariableCache never counts
    // as a log.
    for (const auto& e : std::filesystem::directory_iterator(kep.Folder())) {
        std::string name = e.path().filename();
        if (!kNotLogs.count(name)) names.insert(name);
    }
    return names;
}

TEST(LogsTest, WithoutFudgeOnlyTheRemoteAdminLogAndTheDataFile) {
    std::string data;
    EXPECT_EQ(ScriptedRun(false, data), (std::set<std::string>{"kepData.ini", "remoteAdminLog.txt"}));
    EXPECT_NE(data.find("info=alias=Tester"), std::string::npos) << data;
    EXPECT_EQ(data.find("ip_addr="), std::string::npos) << data;
}

TEST(LogsTest, WithFudgeEveryLogOfTheEvents) {
    std::string data;
    std::set<std::string> names = ScriptedRun(true, data);
    for (const char* name : {"kepData.ini", "remoteAdminLog.txt", "KepBanishLog.txt", "kepComments.txt",
                             "kepUsage.txt", "ignored.txt", "serverVariables.txt"})
        EXPECT_EQ(names.count(name), 1u) << name;
    bool masterLog = false;
    // An rfind from position 0 matches at the very start or not at all, so this is a test for the
    // prefix; the rest of the name is left open.
    for (const std::string& n : names) masterLog = masterLog || n.rfind("KEP_", 0) == 0;
    EXPECT_TRUE(masterLog);
    EXPECT_NE(data.find("ip_addr=127.0.0.3:"), std::string::npos) << data;
}

TEST(LogsTest, TheVerboseCodeAsServerPasswordTurnsVerboseModeOn) {
    std::string data;
    // The run is made without the switch, so verbose mode can come just from the two settings,
    // which differ in letter case and must still match.
    std::set<std::string> names =
        ScriptedRun(false, data,
                    {{"preferences.ini", "[options]\nmyPassword=Chatty\n"},
                     {"config/Quill Fen/Kep.ini", "[Settings]\nverboseCode=chatty\n"}});
    EXPECT_EQ(names.count("kepUsage.txt"), 1u);
    EXPECT_NE(data.find("ip_addr="), std::string::npos) << data;
}

}  // namespace
}  // namespace kep_test

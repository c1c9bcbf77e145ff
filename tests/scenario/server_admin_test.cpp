// A remote administrator at a real client: the player writes to the host through the
// server-messages window opened by "/kep", then sends commands with "/cmd": a wrong password is
// refused, the right one broadcasts a message and bans another player, who is cut off; kep keeps
// each in its logs and files, and the password in none of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "scenario_clients.h"
#include "server_admin_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

constexpr char kAdminPassword[] = "Hearthstone";
constexpr char kBroadcast[] = "The hall closes at midnight";
constexpr char kBanReason[] = "spamming the well";
constexpr char kOtherSerial[] = "00000222";
// How kep names serials 0x222 and 0x111 in its files.
constexpr char kOtherVessa[] = "VESSA 546";
constexpr char kAdminVessa[] = "VESSA 273";
// The window takes a line to the administrator only 5 s after the last.
constexpr int kAfterAdminGapMs = 5500;

std::string KepFile(const kep_test::KepProcess& kep, const std::string& name) {
    return test_support::ReadWholeFile(kep.Folder() + "/" + name);
}

std::string AdminLine(int at, const std::string& line) {
    return At(at, std::string("click ") + kAdminInputAt) + At(at + 200, "text \"" + line + "\"") +
           At(at + 500, "key enter");
}

// Every file kep wrote and its output.
std::string AllKepWrote(const kep_test::KepProcess& kep) {
    std::string all = kep.Output();
    for (const auto& e : fs::recursive_directory_iterator(kep.Folder()))
        if (e.is_regular_file() && e.path().filename() != "kep") all += test_support::ReadWholeFile(e.path());
    return all;
}

TEST(ServerAdmin, ARemoteAdministratorWritesBroadcastsAndBansFromTheMessagesWindow) {
    kep_test::UdpPeer master{"127.0.0.1"};
    kep_test::KepProcess kep{{"/listen=0", "/master=127.0.0.1:" + std::to_string(master.Port())},
                             {{"admins.dat", "00000111 " + std::string(kAdminPassword) + "\n"}}};
    ASSERT_GT(kep.Port(), 0) << kep.Output();
    // The other player, on an address of its own, known to kep by its ping.
    kep_test::UdpPeer otherPinger("127.0.0.5");
    otherPinger.SendTo(kep.Port(), "P" + kep_test::PlayerInfo(kOtherSerial) + std::string(1, '\0'));
    ASSERT_FALSE(otherPinger.Receive().empty());
    auto other = kep_test::Join(kep, "127.0.0.5");
    ASSERT_TRUE(other && other->Connected());
    ASSERT_TRUE(PingAs(kep, kSerialA));

    // kep's own output, where it says a comment came.
    const std::string kepSaid = kep.Folder() + "/out.txt";
    const std::string script =
        PlayNowScript() + WaitInTrace(Screen(kWorldListScreen)) + Say(kMenuSettleMs, "/kep") +
        WaitForWindow("Messages from KEP Server Admin") + AdminLine(kPaintMs, "hello host") +
        WaitInFile(kepSaid, "Player comment from") + AdminLine(kAfterAdminGapMs, "/cmd Wrong MSG all hi") +
        WaitInFile(ChatLogName(), "You are not authorized") +
        AdminLine(kAfterAdminGapMs, "/cmd " + std::string(kAdminPassword) + " MSG all " + kBroadcast) +
        WaitInFile(ChatLogName(), "message sent") +
        AdminLine(kAfterAdminGapMs,
                  "/cmd " + std::string(kAdminPassword) + " BAN " + kOtherSerial + " " + kBanReason) +
        WaitInFile(ChatLogName(), "user banned");
    Client c;
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool banned = WaitForFileText(c.programFolder / ChatLogName(), "user banned (ip and sernum)");
    // The other player heard the broadcast, then was cut off.
    const std::string heard = other->ReadUntil(std::string(":QF@M") + kBroadcast);
    const bool cutOff = other->ClosedWithin(kRunLimitMs);
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName());
    ASSERT_TRUE(banned) << chat << TraceOf(c) << kep.Output();
    EXPECT_FALSE(heard.empty());
    EXPECT_TRUE(cutOff);

    // What the administrator saw come back, each as a message from the server.
    EXPECT_TRUE(Holds(chat, "You are not authorized for that command.")) << chat;
    const std::size_t fromServer = chat.find("***MESSAGE FROM SERVER***");
    EXPECT_NE(fromServer, std::string::npos) << chat;
    EXPECT_NE(chat.find(kBroadcast, fromServer), std::string::npos) << chat;
    EXPECT_GE(Count(chat, "*****END OF MESSAGE******"), 4) << chat;
    // The comment names its sender's serial; the commands are logged without their password.
    EXPECT_TRUE(Holds(kep.Output(), "(sernum:00000111)")) << kep.Output();
    const std::string adminLog = KepFile(kep, "remoteAdminLog.txt");
    EXPECT_TRUE(Holds(adminLog, std::string("MSG all ") + kBroadcast)) << adminLog;
    EXPECT_TRUE(Holds(adminLog, "<not from a registered admin.>")) << adminLog;
    EXPECT_TRUE(Holds(adminLog, "<user banned (ip and sernum)>")) << adminLog;
    const std::string bans = KepFile(kep, "banData.ini");
    EXPECT_TRUE(Holds(bans, std::string("[") + kOtherVessa + "]")) << bans;
    EXPECT_TRUE(Holds(bans, std::string("By Remote Admin ") + kAdminVessa + ": reason:" + kBanReason))
        << bans;
    // Without verbose logging the banishing shows in kep's output only.
    EXPECT_TRUE(
        Holds(kep.Output(), std::string("Banishing Player Serial Number ") + kOtherVessa + " from 127.0.0.5"))
        << kep.Output();
    EXPECT_FALSE(Holds(AllKepWrote(kep), kAdminPassword));
}

// The host's own window on kep: the Ban IP list refuses a name that is no address, takes an
// address with its reason, and the next call from that address is cut off at once.
constexpr char kBannedAddress[] = "127.0.0.7";
constexpr char kNotAnAddress[] = "hall.example";
constexpr char kMuteReason[] = "flooding the hall";
// The fields of the Ban IP window on the headless desktop.
constexpr char kBanIpField[] = "130 264";
constexpr char kBanReasonField[] = "460 264";

TEST(ServerAdmin, AHostBansAnAddressInTheBanIpWindowAndItsNextCallIsCutOff) {
    test_support::TempDir host;
    const std::string done = host / "done";
    // The window's buttons act at once: each step only follows the one before it.
    std::string s =
        WaitForWindow("Ban IP") + At(kPaintMs, "click \"Ban IP\"") + WaitForWindow("Add IP To List");
    int at = kMenuSettleMs;
    const auto step = [&](const std::string& event) {
        s += At(at, event);
        at += 300;
    };
    step(std::string("click ") + kBanIpField);
    step(std::string("text \"") + kNotAnAddress + "\"");
    step("click \"Add IP To List\"");
    step(std::string("click ") + kBanIpField);
    step("key end");
    for (std::size_t i = 1; i < sizeof kNotAnAddress; ++i) step("key backspace");
    step(std::string("text \"") + kBannedAddress + "\"");
    step(std::string("click ") + kBanReasonField);
    step(std::string("text \"") + kMuteReason + "\"");
    step("click \"Add IP To List\"");
    step("click \"OK\"");
    const std::string script = s + WaitInFile(done, "done");
    test_support::WriteWholeFile(host / "input.txt", script);
    std::optional<kep_test::KepProcess> kep;
    {
        test_support::ScopedEnv input("PLATFORM_NULL_INPUT", host / "input.txt");
        kep.emplace(std::vector<std::string>{"/listen=0"});
    }
    ASSERT_GT(kep->Port(), 0) << kep->Output();
    ASSERT_TRUE(
        kep->WaitFor(std::string("Adding IP ") + kBannedAddress + " to banish list. (" + kMuteReason + ")"))
        << kep->Output();
    EXPECT_TRUE(Holds(kep->Output(), std::string("Not an IP address, nothing added: ") + kNotAnAddress));
    kep_test::TcpPeer banned(kBannedAddress, kep->Port());
    ASSERT_TRUE(banned.Connected());
    EXPECT_TRUE(banned.ClosedWithin(kRunLimitMs));
    EXPECT_TRUE(kep->WaitFor(std::string("Disconnecting mutant: ") + kBannedAddress)) << kep->Output();
    // The list outlives the server: its reason is in the server's file.
    EXPECT_TRUE(Holds(KepFile(*kep, "mutants.dat"), kMuteReason));
    test_support::WriteWholeFile(done, "done");
}

// The host picks a connected player in kep's list and sends a message from its menu; the player
// reads it in the chat as a message from the server.
constexpr char kClientRow[] = "100 205";
constexpr char kHostSays[] = "Welcome to the hall, traveller";
// The message's field, clicked before typing: the keys go where the focus is.
constexpr char kMessageField[] = "350 195";
constexpr int kMenuSendMessage = 1;

TEST(ServerAdmin, AHostSendsAMessageToAPlayerPickedInTheList) {
    test_support::TempDir host;
    const std::string cue = host / "cue";
    std::string menu = At(kPaintMs, std::string("click ") + kClientRow) +
                       At(kMenuSettleMs, std::string("rclick ") + kClientRow);
    for (int i = 1; i <= kMenuSendMessage; ++i) menu += At(kMenuSettleMs + 300 + 100 * i, "key down");
    menu += At(kMenuSettleMs + 400 + 100 * kMenuSendMessage, "key enter");
    const std::string script = WaitInFile(cue, "in") + menu + WaitForWindow("Send Msg") +
                               At(kMenuSettleMs, std::string("click ") + kMessageField) +
                               At(kMenuSettleMs + 300, std::string("text \"") + kHostSays + "\"") +
                               At(kMenuSettleMs + 800, "click \"Send Msg\"") + WaitInFile(cue, "done");
    test_support::WriteWholeFile(host / "input.txt", script);
    std::optional<kep_test::KepProcess> kep;
    {
        test_support::ScopedEnv input("PLATFORM_NULL_INPUT", host / "input.txt");
        kep.emplace(std::vector<std::string>{"/listen=0"});
    }
    ASSERT_GT(kep->Port(), 0) << kep->Output();
    Client c;
    Launch(c, kSerialA, PlayNowScript() + WaitInTrace(Screen(kWorldListScreen)), kep->Port(), kTraceDispatch,
           kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    // The host acts once the player is in the list.
    if (WaitForFileText(TraceFile(c), Screen(kWorldListScreen))) test_support::WriteWholeFile(cue, "in\n");
    const bool read = WaitForFileText(c.programFolder / ChatLogName(), kHostSays);
    test_support::WriteWholeFile(cue, "in\ndone\n");
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName());
    ASSERT_TRUE(read) << chat << kep->Output();
    const std::size_t fromServer = chat.find("***MESSAGE FROM SERVER***");
    EXPECT_NE(fromServer, std::string::npos) << chat;
    EXPECT_NE(chat.find(kHostSays, fromServer), std::string::npos) << chat;
}

// The host types a message of the day and a password into Msg Options; a player who calls next is
// greeted with it, asked for the password and let in; the password is kept only as a hash.
constexpr char kMotd[] = "Mind the low beams";
constexpr char kHallPassword[] = "Lanternlight";
constexpr char kMotdField[] = "350 118";

TEST(ServerAdmin, AHostsMessageOfTheDayAndPasswordFromMsgOptionsGreetAndGateTheNextPlayer) {
    test_support::TempDir host;
    const std::string cue = host / "cue";
    // The message of the day's field is clicked first (the keys go where the focus is, which a
    // busy machine may not have moved yet); from the password's box a tab reaches its field.
    std::string s = WaitForWindow("Msg Options") + At(kPaintMs, "click \"Msg Options\"") +
                    WaitForWindow("Message Of The Day - sent to all new connections");
    int at = kMenuSettleMs;
    const auto step = [&](const std::string& event) {
        s += At(at, event);
        at += 300;
    };
    step(std::string("click ") + kMotdField);
    step(std::string("text \"") + kMotd + "\"");
    step("click \"Password Required:\"");
    step("key tab");
    step(std::string("text \"") + kHallPassword + "\"");
    step("click \"OK\"");
    test_support::WriteWholeFile(host / "input.txt", s + WaitInFile(cue, "done"));
    kep_test::UdpPeer master{"127.0.0.1"};
    std::optional<kep_test::KepProcess> kep;
    {
        test_support::ScopedEnv input("PLATFORM_NULL_INPUT", host / "input.txt");
        kep.emplace(
            std::vector<std::string>{"/listen=0", "/master=127.0.0.1:" + std::to_string(master.Port())});
    }
    ASSERT_GT(kep->Port(), 0) << kep->Output();
    // The box is kept as it is clicked, the message of the day once the window's OK is pressed.
    ASSERT_TRUE(Eventually([&] {
        return Holds(KepFile(*kep, "preferences.ini"), std::string("MOTD=") + kMotd);
    })) << KepFile(*kep, "preferences.ini");
    ASSERT_TRUE(PingAs(*kep, kSerialA));
    Client c;
    Launch(c, kSerialA,
           PlayNowScript() + AnswerPasswordScript(kHallPassword) + WaitInTrace(Screen(kWorldListScreen)),
           kep->Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool in = WaitForFileText(c.programFolder / ChatLogName(), "Correct password, welcome.");
    test_support::WriteWholeFile(cue, "done\n");
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName());
    ASSERT_TRUE(in) << chat << kep->Output();
    EXPECT_TRUE(Holds(chat, std::string(kMotd) + "///PASSWORD REQUIRED NOW")) << chat;
    const std::string preferences = KepFile(*kep, "preferences.ini");
    EXPECT_TRUE(Holds(preferences, std::string("MOTD=") + kMotd)) << preferences;
    EXPECT_TRUE(Holds(preferences, "requirePassword=1")) << preferences;
    EXPECT_FALSE(Holds(AllKepWrote(*kep), kHallPassword));
}

// A household on one address: a player at a real client, an administrator and a third player. The
// administrator bans the third, who is told why; it comes back and is refused as that serial with
// the reason, while the administrator and the player stay. The player is then booted and is told
// the server ended its session.
constexpr char kHouseholdAddress[] = "127.0.0.1";
constexpr char kHouseAdminSerial[] = "00000444";
constexpr std::uint32_t kHouseAdminValue = 0x444;
constexpr char kHouseBannedSerial[] = "00000222";
constexpr char kStillHere[] = "Still in the hall";
constexpr char kServerEndedSessionText[] = "The server ended the session.";

std::unique_ptr<kep_test::TcpPeer> JoinAs(kep_test::KepProcess& kep, const std::string& serial) {
    kep_test::UdpPeer pinger(kHouseholdAddress);
    pinger.SendTo(kep.Port(), "P" + kep_test::PlayerInfo(serial) + std::string(1, '\0'));
    if (pinger.Receive().empty()) return nullptr;
    return kep_test::Join(kep, kHouseholdAddress);
}

// A command is taken only 2 s after the last one of its connection: it is sent again until kep
// answers it.
std::string AdminCommand(kep_test::TcpPeer& admin, const std::string& command, const std::string& answer) {
    for (int tries = 0; tries < 60; ++tries) {
        admin.Send(kep_test::KepLine('6', kHouseAdminValue, std::string(kAdminPassword) + " " + command));
        for (std::string line = admin.ReadUntil(":QF@M", 1000); !line.empty();
             line = admin.ReadUntil(":QF@M", 1000))
            if (Holds(line, answer)) return line;
    }
    return {};
}

TEST(ServerAdmin, OnASharedAddressABanRefusesOnlyTheBannedSerialAndTheBannedAndTheBootedAreTold) {
    kep_test::KepProcess kep{{"/listen=0"},
                             {{"admins.dat", std::string(kHouseAdminSerial) + " " + kAdminPassword + "\n"}}};
    ASSERT_GT(kep.Port(), 0) << kep.Output();
    ASSERT_TRUE(PingAs(kep, kSerialA));
    Client c;
    Launch(c, kSerialA,
           PlayNowScript() + WaitInTrace(Screen(kWorldListScreen)) + WaitInFile(ChatLogName(), kStillHere) +
               WaitInFile(ChatLogName(), kServerEndedSessionText),
           kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    ASSERT_TRUE(WaitForFileText(TraceFile(c), Screen(kWorldListScreen))) << TraceOf(c);
    auto admin = JoinAs(kep, kHouseAdminSerial);
    auto banned = JoinAs(kep, kHouseBannedSerial);
    ASSERT_TRUE(admin && banned) << kep.Output();

    EXPECT_FALSE(AdminCommand(*admin, std::string("BAN ") + kHouseBannedSerial + " " + kBanReason,
                              "user banned (ip and sernum)")
                     .empty())
        << kep.Output();
    const std::string reason = std::string("By Remote Admin VESSA 1092: reason:") + kBanReason;
    EXPECT_EQ(banned->ReadUntil(":QF@M"), ":QF@M" + reason + "\r");
    EXPECT_TRUE(banned->ClosedWithin(kRunLimitMs));

    // It comes back: its ping is not answered, but kep knows the call that follows by it. A ping
    // answered from elsewhere after it shows kep has read it.
    kep_test::UdpPeer returning(kHouseholdAddress);
    returning.SendTo(kep.Port(), "P" + kep_test::PlayerInfo(kHouseBannedSerial) + std::string(1, '\0'));
    kep_test::UdpPeer elsewhere("127.0.0.9");
    elsewhere.SendTo(kep.Port(), "P" + kep_test::PlayerInfo("00000999") + std::string(1, '\0'));
    ASSERT_FALSE(elsewhere.Receive().empty());
    kep_test::TcpPeer again(kHouseholdAddress, kep.Port());
    EXPECT_EQ(again.ReadUntil(":QF@M"),
              ":QF@M ////BANISHED:  You are no longer privileged to use this server. ////REASON:  " + reason +
                  "\r");
    EXPECT_TRUE(again.ClosedWithin(kRunLimitMs));

    // The administrator and the player are both still there: one's message reaches the other.
    EXPECT_FALSE(AdminCommand(*admin, std::string("MSG 00000111 ") + kStillHere, "message sent").empty());
    const bool toldStill = WaitForFileText(c.programFolder / ChatLogName(), kStillHere);
    EXPECT_FALSE(AdminCommand(*admin, "BOOT 00000111", "user booted").empty());
    const bool toldEnded = WaitForFileText(c.programFolder / ChatLogName(), kServerEndedSessionText);
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName());
    EXPECT_TRUE(toldStill) << chat << kep.Output();
    EXPECT_TRUE(toldEnded) << chat << kep.Output();
    EXPECT_EQ(Count(kep.Output(), "Disconnect from client: 127.0.0.1"), 2) << kep.Output();
}

}  // namespace

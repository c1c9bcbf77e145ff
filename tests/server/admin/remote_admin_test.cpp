// Remote administration against a real kep: the commands of a registered administrator, the
// refusals and the automatic banishing of password guessers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "admin_support.h"

namespace kep_test {
namespace {

// Drives a real server process over loopback sockets as a remote administrator and checks each
// outcome in three places: the reply on the connection, the line in remoteAdminLog.txt and the
// entries in banData.ini. The fixture starts a fresh process for each test, waits for its first
// datagram to the test's master socket and pings from the administrator's address before a
// connection is made. Failures are counted by the server per address, so the number and order of
// commands within a test matter. The last test builds its own process because it needs other
// settings.
constexpr std::uint32_t kAdminSerial = 0xA001;
constexpr char kAdminSource[] = "127.0.0.10";

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Used before searching for a password, so that one search covers each spelling in letter case.
// The lambda takes an unsigned char because tolower is undefined for negative values.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

class RemoteAdminTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running against a server that never came up.
    // The ping comes last because it needs the port, and its answer shows that the server has
    // taken the administrator's info in.
    void SetUp() override {
        ASSERT_GT(kep.Port(), 0) << kep.Output();
        ASSERT_NE(master.Receive(), "") << kep.Output();
        UdpPeer pinger(kAdminSource);
        // The closing zero byte is added as a string of length one, since a "\0" literal would
        // append nothing.
        pinger.SendTo(kep.Port(), "P" + PlayerInfo("0000A001", "Boss") + std::string(1, '\0'));
        ASSERT_NE(pinger.Receive(), "");
    }

    // One command on a connection of its own; the reply line (without its end) or "".
    std::string Command(const std::string& text, std::uint32_t value = kAdminSerial) {
        auto admin = Join(kep, kAdminSource);
        admin->Send(KepLine('6', value, text));
        // A message to all reaches the administrator too, before the reply.
        std::string reply;
        // The first read waits the default time, the later ones 300 ms, and the last line heard
        // wins. The substr drops the five characters of ":QF@M" and the final carriage return: of
        // the 17 characters of ":QF@Muser booted\r" it keeps the 11 from position 5.
        for (std::string line = admin->ReadUntil(":QF@M"); !line.empty();
             line = admin->ReadUntil(":QF@M", 300))
            reply = line.substr(5, line.size() - 6);
        return reply;
    }

    // Declared before kep because its port goes into the arguments of the process; members are
    // destroyed in reverse, so the process also ends first.
    UdpPeer master{"127.0.0.1"};
    // The entry with a clear password stands among a comment, a number without a password and a
    // zero serial, so a test can check that rewriting the entry leaves its neighbours as they
    // were.
    KepProcess kep{PublicArgs(master),
                   {{"admins.dat", "; the admins\n0000A001   Secret extra\n12 \n0 zero\n"}}};
};

TEST_F(RemoteAdminTest, CommandsOfARegisteredAdministrator) {
    // The two serials are chosen for the ways a target can be written: eight hex digits, the
    // decimal number after "vessa", or a bare seven-digit decimal.
    auto hex = Player(kep, "127.0.0.3", "00ABCDEF");    // 11259375
    auto seven = Player(kep, "127.0.0.4", "0012D687");  // 1234567
    struct Row {
        const char* text;
        std::uint32_t value;
        const char* reply;
        const char* log;
        TcpPeer* target;    // receives the message, or is disconnected
        const char* heard;  // the message it receives; null: it is disconnected
    } rows[] = {
        {"secret MSG all hello everyone", kAdminSerial, "message sent", "<message sent>", seven.get(),
         "hello everyone"},
        {"SECRET msg vessa11259375 hi you", kAdminSerial, "message sent", "<message sent>", hex.get(),
         "hi you"},
        {"secret MSG 00abcdef by hex", kAdminSerial, "message sent", "<message sent>", hex.get(), "by hex"},
        {"secret MSG 1234567 seven digits are decimal", kAdminSerial, "message sent", "<message sent>",
         seven.get(), "seven digits are decimal"},
        {"secret MSG 0BADBAD0 anyone?", kAdminSerial, "that user not found", "<that user not found>", nullptr,
         nullptr},
        {"secret MSG all", kAdminSerial, "no message provided", "<no message provided>", nullptr, nullptr},
        {"secret BOOT all", kAdminSerial, "cannot boot all", "<cannot boot all>", nullptr, nullptr},
        {"secret BOOT 0BADBAD0", kAdminSerial, "that user not found", "<that user not found>", nullptr,
         nullptr},
        {"secret FROB all", kAdminSerial, "unknown command, try BOOT, BAN, or MSG", "<unknown command>",
         nullptr, nullptr},
        {"secret MSG all not me", 0xA002,
         "You are not authorized for that command.  Try again and be banned from "
         "this server.",
         "<not from a registered admin.>", nullptr, nullptr},
        {"secret BAN all", kAdminSerial, "cannot ban all", "<cannot ban all>", nullptr, nullptr},
        {"secret BOOT 1234567", kAdminSerial, "user booted", "<user booted>", seven.get(), nullptr},
        {"secret BAN 00ABCDEF cheating", kAdminSerial, "user banned (ip and sernum)",
         "<user banned (ip and sernum)>", hex.get(), nullptr},
        {"secret BAN 0C0FFEE0 gone", kAdminSerial, "user banned (ip and sernum)",
         "<user banned (ip and sernum)>", nullptr, nullptr},
    };
    // The log grows through the whole table and several rows expect the same text. Searching from
    // the size before each command keeps an earlier row's line from satisfying a later one.
    std::size_t logSize = FileText(kep, "remoteAdminLog.txt").size();
    // The rows run in order on one server: the messages need both players connected, so the rows
    // that boot or ban them come last. The row with serial 0xA002 costs the address one failure,
    // which stays below the limit of five.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Command(row.text, row.value), row.reply);
        std::string log = FileText(kep, "remoteAdminLog.txt");
        EXPECT_NE(log.find(std::string(row.log) + "\r\n", logSize), std::string::npos);
        logSize = log.size();
        if (row.target && row.heard) {
            EXPECT_NE(row.target->ReadUntil(":QF@M" + std::string(row.heard) + "\r"), "");
        }
        if (row.target && !row.heard) {
            EXPECT_TRUE(row.target->ClosedWithin(kHangMs));
        }
    }
    std::string bans = FileText(kep, "banData.ini");
    // Ban sections are headed by the serial in decimal, whatever form the command used: 0x00ABCDEF
    // gives 11259375 and 0x0C0FFEE0 gives 202374880. The second was banned without being
    // connected.
    EXPECT_NE(bans.find("[VESSA 11259375]"), std::string::npos) << bans;
    EXPECT_NE(bans.find("banReason=By Remote Admin VESSA 40961: reason:cheating"), std::string::npos) << bans;
    EXPECT_NE(bans.find("[VESSA 202374880]"), std::string::npos) << bans;
    // The clear password was rewritten as a hash; the lines around it are kept.
    std::string admins = FileText(kep, "admins.dat");
    // Finding the text at position 0 shows that the comment line and the three spaces after the
    // serial survived the rewrite.
    EXPECT_EQ(admins.find("; the admins\n0000A001   pbkdf2-sha256$"), 0u) << admins;
    EXPECT_NE(admins.find(" extra\n12 \n0 zero\n"), std::string::npos) << admins;
    // The password was sent in two spellings, so the files are lowered before the search.
    EXPECT_EQ(Lower(EverythingWritten(kep)).find("secret"), std::string::npos);
    // The hash still lets the administrator in.
    WaitCommentInterval();
    EXPECT_EQ(Command("Secret MSG all again"), "message sent");
}

TEST_F(RemoteAdminTest, TooShortCommandsAreIgnoredQuietly) {
    auto admin = Join(kep, kAdminSource);
    admin->Send(KepLine('6', kAdminSerial, "secret MSG"));
    // Nothing must arrive, so the read is expected to run out its 500 ms.
    EXPECT_EQ(admin->ReadUntil(":QF@M", 500), "");
}

TEST_F(RemoteAdminTest, FiveWrongPasswordsOnOneConnectionBanishAddressAndSerial) {
    auto admin = Join(kep, kAdminSource);
    // Four failures are answered with the refusal; the fifth, sent after the loop, ends the
    // connection instead. The waits keep the lines on this one connection apart.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) WaitCommentInterval();
        admin->Send(KepLine('6', kAdminSerial, "guess" + std::to_string(i) + " MSG all hi"));
        // The first 30 characters are the five of the prefix and 25 of the refusal, enough to tell
        // it from other replies.
        ASSERT_EQ(admin->ReadUntil(":QF@M").substr(0, 30), ":QF@MYou are not authorized fo");
    }
    WaitCommentInterval();
    admin->Send(KepLine('6', kAdminSerial, "guess4 MSG all hi"));
    EXPECT_TRUE(admin->ClosedWithin(kHangMs));
    EXPECT_NE(FileText(kep, "remoteAdminLog.txt").find("<auto-banning unregistered remote admin.>"),
              std::string::npos);
    std::string bans = FileText(kep, "banData.ini");
    // 40961 is 0xA001 in decimal, the serial the guesses were sent under.
    EXPECT_NE(bans.find("[VESSA 40961]"), std::string::npos) << bans;
    EXPECT_NE(bans.find("banCount=1"), std::string::npos) << bans;
    // The address is muted: the next connection is turned away.
    TcpPeer again(kAdminSource, kep.Port());
    // The connect itself may succeed before the server turns the address away, so the test waits
    // for the close.
    EXPECT_TRUE(again.ClosedWithin(kHangMs));
    EXPECT_EQ(Lower(EverythingWritten(kep)).find("guess"), std::string::npos);
}

TEST_F(RemoteAdminTest, FailuresCountPerAddressAcrossConnections) {
    {
        // Two failures here and three on the second connection make five. The block ends the first
        // connection before the second opens, so the count has to outlive it.
        auto first = Join(kep, kAdminSource);
        for (int i = 0; i < 2; ++i) {
            if (i > 0) WaitCommentInterval();
            first->Send(KepLine('6', kAdminSerial, "wrong MSG all hi"));
            ASSERT_NE(first->ReadUntil(":QF@MYou are not"), "");
        }
    }
    auto second = Join(kep, kAdminSource);
    for (int i = 0; i < 2; ++i) {
        if (i > 0) WaitCommentInterval();
        second->Send(KepLine('6', kAdminSerial, "wrong MSG all hi"));
        ASSERT_NE(second->ReadUntil(":QF@MYou are not"), "");
    }
    WaitCommentInterval();
    second->Send(KepLine('6', kAdminSerial, "wrong MSG all hi"));
    EXPECT_TRUE(second->ClosedWithin(kHangMs));
    EXPECT_NE(FileText(kep, "banData.ini").find("[VESSA 40961]"), std::string::npos);
}

TEST(RemoteAdminLockout, WithoutAutoBanishAGuessingAddressIsRefusedUnchecked) {
    UdpPeer master("127.0.0.1");
    KepProcess kep{PublicArgs(master),
                   {{"admins.dat", "0000A001 Secret\n"}, {"preferences.ini", "[options]\nautoBanish=0\n"}}};
    ASSERT_GT(kep.Port(), 0) << kep.Output();
    ASSERT_NE(master.Receive(), "");
    UdpPeer pinger(kAdminSource);
    pinger.SendTo(kep.Port(), "P" + PlayerInfo("0000A001") + std::string(1, '\0'));
    ASSERT_NE(pinger.Receive(), "");
    {
        // One guess on each of five connections: the limit counts the address, not the connection.
        std::vector<std::unique_ptr<TcpPeer>> guessers;
        // All five connections stand before the first guess is sent, so none of them is refused at
        // the door because of another's failure.
        for (int i = 0; i < 5; ++i) guessers.push_back(Join(kep, kAdminSource));
        for (auto& g : guessers) g->Send(KepLine('6', kAdminSerial, "wrong MSG all hi"));
        // The fifth is not answered: the log says when the server has taken all five in.
        auto logged = [&] {
            const std::string log = FileText(kep, "remoteAdminLog.txt");
            return Count(log, "<not from a registered admin.>") == 4 &&
                   Count(log, "<refusing this address for an hour.>") == 1;
        };
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        while (!logged() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(logged()) << FileText(kep, "remoteAdminLog.txt");
    }
    // All five are gone before the next connection, which would otherwise count as a sixth.
    auto disconnects = [&] { return Count(kep.Output(), "Disconnect from client"); };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
    while (disconnects() < 5 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(disconnects(), 5);
    auto admin = Join(kep, kAdminSource);
    ASSERT_TRUE(admin->Connected());
    // The password is right this time, yet the reply is the same refusal, because the address is
    // locked out before the password counts.
    admin->Send(KepLine('6', kAdminSerial, "secret MSG all hi"));
    EXPECT_EQ(admin->ReadUntil(":QF@M").substr(0, 30), ":QF@MYou are not authorized fo");
    EXPECT_NE(FileText(kep, "remoteAdminLog.txt").find("<refused: too many failures from this address.>"),
              std::string::npos);
    // With autoBanish=0 the lockout leaves no ban entry, and the connection above was accepted, so
    // the address was not muted either.
    EXPECT_EQ(FileText(kep, "banData.ini"), "");
    EXPECT_EQ(FileText(kep, "remoteAdminLog.txt").find("<auto-banning"), std::string::npos);
}

}  // namespace
}  // namespace kep_test

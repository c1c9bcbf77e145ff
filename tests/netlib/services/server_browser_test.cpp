// The browser's table against forged datagrams: who may answer, what the rows show, the refresh
// floor, sorting and ratings.

#include "services/server_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "library_state.h"
#include "test_support.h"

namespace {

// Feeds hand-made datagrams to the server browser and checks its rows, its summary text and what
// it sends. Sending and name lookup are callbacks from the fixture and the time is an argument, so
// ping values come from chosen numbers and not from a network or clock. A test calls Refresh to
// query the master, delivers a list that creates rows and triggers a ping to each server, then
// delivers the answers that fill the cells. List builds the master's reply, and sent_ records the
// outgoing datagrams in order.
constexpr std::uint32_t kMasterIp = (10u << 24) | 9;
constexpr std::uint16_t kMasterPort = 23999;

std::vector<std::uint8_t> List(std::uint16_t kind, const std::vector<std::tuple<int, int, int>>& records) {
    std::vector<std::uint8_t> b = {std::uint8_t(kind),
                                   std::uint8_t(kind >> 8),
                                   0x24,
                                   0xA1,
                                   std::uint8_t(records.size()),
                                   0,
                                   12,
                                   0,
                                   192,
                                   168,
                                   1,
                                   9};
    for (auto [last, port, players] : records) {
        std::vector<std::uint8_t> r = {10,
                                       0,
                                       0,
                                       std::uint8_t(last),
                                       std::uint8_t(port),
                                       std::uint8_t(port >> 8),
                                       0,
                                       0,
                                       std::uint8_t(players),
                                       7,
                                       0x24,
                                       7};
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

struct Sent {
    std::uint32_t ip;
    std::uint16_t port;
    std::string bytes;
};

class ServerBrowserTest : public ::testing::Test {
protected:
    // Only master.test resolves, to 10.0.0.9. Any other host gives an empty address list, which
    // stands for a failed lookup.
    ServerBrowserTest()
        : browser_(
              [this](std::uint32_t ip, std::uint16_t port, const std::string& b) {
                  sent_.push_back({ip, port, b});
              },
              [](const std::string& host) {
                  return host == "master.test" ? std::vector<std::uint32_t>{kMasterIp}
                                               : std::vector<std::uint32_t>{};
              }) {
        browser_.SetPlayerInfo({"Alias", "Full Name", "me@here", "Town", "0001", 61, "0A0B0C0D", 0, 0});
    }
    // Names one master that resolves and one that doesn't, so a refresh leads to a single query.
    void Refresh(std::uint32_t now = 100000) {
        ASSERT_TRUE(browser_.Refresh({{"master.test", kMasterPort}, {"unknown.test", 1}}, now, true));
    }
    // The default time is 40 ms after Refresh's default, which is where the master ping of 40 in
    // the summaries comes from.
    qfnet::BrowserEvent Deliver(std::uint32_t ip, std::uint16_t port, const std::vector<std::uint8_t>& bytes,
                                std::uint32_t now = 100040, int* row = nullptr) {
        return browser_.HandleDatagram(ip, port, bytes.data(), bytes.size(), now, row);
    }
    // Sends the text with a closing zero byte. The default time is 60 ms after the list normally
    // arrives, and so after the pings went out.
    qfnet::BrowserEvent DeliverText(std::uint32_t ip, std::uint16_t port, const std::string& text,
                                    std::uint32_t now = 100100) {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        return Deliver(ip, port, bytes, now);
    }
    const std::string& Cell(int row, int column) { return browser_.Rows()[std::size_t(row)].cells[column]; }

    test_support::TempDir config_;
    // Member order matters here: env_ needs config_'s path, and the send callback writes to sent_,
    // so browser_ is built last and destroyed first.
    test_support::ScopedEnv env_{"XDG_CONFIG_HOME", config_.Path()};
    std::vector<Sent> sent_;
    qfnet::ServerBrowser browser_;
};

TEST_F(ServerBrowserTest, ListFromTheAskedMasterFillsRowsAndPingsWithoutPersonalFields) {
    Refresh();
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].ip, kMasterIp);
    // The master is given the full name, e-mail address and town; the pings to servers further
    // down leave those three empty.
    EXPECT_EQ(sent_[0].bytes.rfind("?alias=Alias,name=Full Name,email=me@here,loc=Town,", 0), 0u);
    EXPECT_EQ(sent_[0].bytes.back(), '\0');
    // Emptied so that the entries that follow are the pings alone.
    sent_.clear();

    EXPECT_EQ(Deliver(kMasterIp, kMasterPort, List(0x0202, {{1, 24000, 3}, {2, 24001, 0}})),
              qfnet::BrowserEvent::kList);
    ASSERT_EQ(browser_.Rows().size(), 2u);
    EXPECT_EQ(Cell(0, qfnet::kColName), "Waiting for Server Ping #1...");
    EXPECT_EQ(Cell(1, qfnet::kColName), "Waiting for Server Ping #2...");
    EXPECT_EQ(Cell(0, qfnet::kColPop), "3");
    EXPECT_EQ(Cell(0, qfnet::kColVers), "A1.24");
    EXPECT_EQ(Cell(0, qfnet::kColPing), "?");
    EXPECT_EQ(browser_.MasterPingMs(), 40);
    // The address that the list's head reported for the caller is now the library's own.
    EXPECT_EQ(QFNMyIpDword(), std::int32_t((192u << 24) | (168u << 16) | (1u << 8) | 9u));
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_EQ(sent_[1].port, 24001);
    // The 61 in the player info is a number of minutes and goes out as 1:01.
    EXPECT_EQ(sent_[1].bytes.rfind("Palias=Alias,name=,email=,loc=,sernum=0001,HHMM=1:01,", 0), 0u);
    EXPECT_EQ(browser_.Summary(true),
              "There are 2 servers available, with 3 players total. (master ping 40 ms)\r\nClick on the name "
              "of the "
              "server you want, then press CONNECT.  (Right-click for player info, if available.)");

    // Pings: the row of the sender, or of its address on another port.
    EXPECT_EQ(
        DeliverText(
            (10u << 24) | 1, 24000,
            "#name=Evergreen Hall [world=evergreen] //Rules: noPK //ID:0000ABCD //TM:00000000 //US:1.2.3"),
        qfnet::BrowserEvent::kPing);
    EXPECT_EQ(Cell(0, qfnet::kColName), "Evergreen Hall");
    EXPECT_EQ(Cell(0, qfnet::kColPlaying), "evergreen");
    EXPECT_EQ(Cell(0, qfnet::kColRules), "noPK");
    EXPECT_EQ(Cell(0, qfnet::kColAdminId), "0000ABCD");
    EXPECT_EQ(Cell(0, qfnet::kColUsage), "1.2.3");
    EXPECT_EQ(Cell(0, qfnet::kColTimeDelta), "00000000");
    // The ping left at 100040 and the answer came at 100100: 60 ms there and back are shown as 30
    // ms.
    EXPECT_EQ(Cell(0, qfnet::kColPing), "30 ms");
    EXPECT_EQ(DeliverText((10u << 24) | 2, 5555, "#name=Other", 100044), qfnet::BrowserEvent::kPing);
    EXPECT_EQ(Cell(1, qfnet::kColName), "Other");
    EXPECT_EQ(Cell(1, qfnet::kColPing), "10 ms");
    EXPECT_EQ(DeliverText((10u << 24) | 77, 24000, "#name=Stranger"), qfnet::BrowserEvent::kIgnored);

    // A player reply is kept word for word in its own column and leaves the name and ping cells
    // alone.
    EXPECT_EQ(DeliverText((10u << 24) | 1, 24000, "Q1A,2B,"), qfnet::BrowserEvent::kPlayers);
    EXPECT_EQ(Cell(0, qfnet::kColPlayers), "Q1A,2B,");
}

TEST_F(ServerBrowserTest, RepliesFromMastersNotAskedCountForNothing) {
    Refresh();
    // Address and port both have to match the master that was asked: the first reply has the wrong
    // address, the second the right address with the wrong port.
    EXPECT_EQ(Deliver(kMasterIp + 1, kMasterPort, List(0x0202, {{1, 24000, 3}})),
              qfnet::BrowserEvent::kIgnored);
    EXPECT_EQ(Deliver(kMasterIp, kMasterPort + 1, List(0x0303, {})), qfnet::BrowserEvent::kIgnored);
    EXPECT_TRUE(browser_.Rows().empty());
    // A refusal from a stranger mustn't set this flag, which belongs to the whole library.
    EXPECT_FALSE(qfnet::Lib().refuseStream);

    EXPECT_EQ(Deliver(kMasterIp, kMasterPort, List(0x0303, {})), qfnet::BrowserEvent::kRefused);
    EXPECT_TRUE(qfnet::Lib().refuseStream);
    // Put back by hand, since the library state outlives this test.
    qfnet::Lib().refuseStream = false;

    EXPECT_EQ(Deliver(kMasterIp, kMasterPort, List(0x0202, {})), qfnet::BrowserEvent::kList);
    EXPECT_EQ(browser_.Summary(true),
              "There are no servers available. (master ping 40 ms)\r\nPress the MAKE NEW SERVER button to "
              "launch one "
              "of your own.");
    // A later list replaces the earlier one, and the summary changes to its wording for a single
    // server.
    EXPECT_EQ(Deliver(kMasterIp, kMasterPort, List(0x0202, {{1, 24000, 3}})), qfnet::BrowserEvent::kList);
    EXPECT_EQ(
        browser_.Summary(false),
        "There is one server available. (master ping 40 ms)\r\nClick on its name in the list below, then "
        "press CONNECT.");
}

// With no master to ask (none named, or none found) the browser sends nothing and says why,
// instead of an empty list with a master ping.
TEST_F(ServerBrowserTest, NoMasterToAskSendsNothingAndSaysWhy) {
    // Refresh still returns true with nobody to ask; the reason is found in the summary.
    EXPECT_TRUE(browser_.Refresh({}, 100000, true));
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(
        browser_.Summary(true),
        "No master server is configured, so there is no list of public servers to show.\r\nSet one in "
        "Configure Network Options, \"KEP Master Server\" (address:port), or join a server by its address.");
    // Here a master is named but its lookup finds no address, which gives a different text from
    // having none configured.
    EXPECT_TRUE(browser_.Refresh({{"unknown.test", 1}}, 200000, true));
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(
        browser_.Summary(false).rfind("The master server could not be found, so no server was asked.", 0),
        0u);
}

TEST_F(ServerBrowserTest, RefreshHasAFiveSecondFloor) {
    Refresh(100000);
    sent_.clear();
    // 4999 ms after the last refresh is refused and sends nothing; at exactly 5000 ms the query
    // goes out.
    EXPECT_FALSE(browser_.Refresh({{"master.test", kMasterPort}}, 104999));
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(browser_.Refresh({{"master.test", kMasterPort}}, 105000));
    EXPECT_EQ(sent_.size(), 1u);
}

TEST_F(ServerBrowserTest, SortingAndRatings) {
    Refresh();
    // Player counts and ping times are chosen so that the order can be told: beta has 3 players
    // and the slowest answer, Alpha 9 and the fastest, gamma 5 and the one between.
    Deliver(kMasterIp, kMasterPort, List(0x0202, {{1, 24000, 3}, {2, 24000, 9}, {3, 24000, 5}}));
    DeliverText((10u << 24) | 1, 24000, "#name=beta //ID:00000001", 100300);
    DeliverText((10u << 24) | 2, 24000, "#name=Alpha", 100100);
    DeliverText((10u << 24) | 3, 24000, "#name=gamma", 100200);
    auto names = [&] {
        std::string out;
        for (const auto& r : browser_.Rows()) out += r.cells[qfnet::kColName] + " ";
        return out;
    };
    browser_.SortBy(qfnet::kColName);
    EXPECT_EQ(names(), "Alpha beta gamma ");
    // Sorting by the same column again reverses the order.
    browser_.SortBy(qfnet::kColName);
    EXPECT_EQ(names(), "gamma beta Alpha ");
    // Population starts with the highest count: 9, 5, 3.
    browser_.SortBy(qfnet::kColPop);
    EXPECT_EQ(names(), "Alpha gamma beta ");
    // Ping starts with the lowest: the answers took 60, 160 and 260 ms.
    browser_.SortBy(qfnet::kColPing);
    EXPECT_EQ(names(), "Alpha gamma beta ");
    // None of the answers carried a usage field, so all rows tie and keep the order they had.
    browser_.SortBy(qfnet::kColUsage);
    EXPECT_EQ(names(), "Alpha gamma beta ");

    // The row index of beta after the sorts above.
    int beta = 2;
    browser_.SetRating(beta, 1);
    EXPECT_EQ(browser_.Rows()[2].icon, 1);
    // A new ping answer fills the row again; the rating has to survive that, and a rating set back
    // to 0 has to stay cleared in the same way.
    DeliverText((10u << 24) | 1, 24000, "#name=beta //ID:00000001", 100300);
    EXPECT_EQ(browser_.Rows()[2].icon, 1);
    browser_.SetRating(beta, 0);
    EXPECT_EQ(browser_.Rows()[2].icon, 0);
    DeliverText((10u << 24) | 1, 24000, "#name=beta //ID:00000001", 100300);
    EXPECT_EQ(browser_.Rows()[2].icon, 0);
}

}  // namespace

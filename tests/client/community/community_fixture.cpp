/*
 * Starts the client without a display for each test and puts it into a game session, beside a
 * Python process that stands in for the guild server. The constructor resets process-wide state
 * left by earlier tests, starts the peer, runs the program's own start-up and then fills in the
 * local player; the destructor lets form posts finish before it takes things down. Packets the
 * client sends are copied into a list by a tap, while web requests are read from files in the
 * peer's folder. Incoming packets are built as text and passed straight to the dispatcher.
 */
#include "community_fixture.h"

#include <signal.h>

#include "box_answers.h"
#include "chat/chat_pane.h"
#include "community/form_post.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "image/game_palette.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/profile.h"
#include "resources/client_resources.h"
#include "session/known_players.h"
#include "session/packet_dispatcher.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_start.h"
#include "world/fixed_text.h"
#include "world/options.h"
#include "world/world_state.h"

namespace community_test {

// Member order matters here: configDir is declared before config, so its path exists when the
// variable is set, and both environment overrides come before app, so they are in place when the
// client object is built.
CommunityTest::CommunityTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    // The last test's program folder is gone; the peer must not start in it.
    platform::fs::SetCurrentFolder(programDir.Path());
    platform::null_backend::UseVirtualClock();
    // The event loop is shared by the whole test program, so messages still queued from an earlier
    // test are thrown away before new windows exist.
    platform::EventLoop::Instance().RemoveIf([](const platform::Message&) { return true; });
    platform::ClearAddedFonts();
    for (int id = 0; id <= 32; ++id) StoreOption(id, 0);
    std::string command = "exec python3 " + test_support::SourceDir() +
                          "/tests/client/community/guild_peer.py " + peerDir.Path();
    peer = popen(command.c_str(), "r");
    EXPECT_NE(peer, nullptr);
    if (peer != nullptr) {
        // Blocks until the peer has printed its port and process id, so Url() has a port to build
        // on when the guildServer setting is written below.
        EXPECT_EQ(std::fscanf(peer, "%d %d", &peerPort, &peerPid), 2);
    }
    // The status icons are read once, when the view first draws one.
    platform::fs::CreateFolder(programDir / "art");
    platform::fs::Copy(test_support::GameDir() + "/art/statusIcons.png", programDir / "art/statusIcons.png",
                       false);
    platform::StartWindowSystem();
    app.SetProgramFolderForTest(programDir.Path());
    app.SetCommandLine("");
    EXPECT_TRUE(app.InitInstance());
    ClientSettings().WriteString("Preferences", "guildServer", Url(""));
    SetPlayerSerial(kMe);
    Hero& me = *LocalHero();
    me.state = kHeroPresent;
    me.serial = kMe;
    me.level = 5;
    me.hitPoints = 10;
    CopyFixedText(me.name, "Ysolde");
    SetIncarnated(true);
    SetCurrentWorldName("Sunken Mire");
    TheSessionLink().networkOpen = true;
    TheSessionLink().networkType = 4;
    TheSessionLink().serverSession = true;
    // The tap captures this object, so the destructor has to remove it before the list is gone.
    PacketSendTap() = [this](const SentPacketView& v) { sent.emplace_back(v.line); };
    DiaryWaitsForBio() = 0;  // an earlier test's diary may still wait for a bio
}

CommunityTest::~CommunityTest() {
    ResetGamePalette();  // the palette a test loaded would change how the next one reads its pictures
    WaitForFormPosts();
    PacketSendTap() = nullptr;
    TheSessionLink() = SessionLink{};
    SetIncarnated(false);
    SetPlayerSerial(0);
    TheFormPostLimits() = FormPostLimits{};
    platform::ShutdownWindowSystem();
    // pclose waits for the peer to exit, so the signal that ends it comes first.
    if (peerPid > 0) kill(peerPid, SIGTERM);
    if (peer != nullptr) pclose(peer);
}

// Returns the record in the hero table itself, so a caller can set further fields through the
// reference, as the globe tests do with gaieaPosition.
Hero& CommunityTest::AddPlayer(std::uint32_t serial, const char* name, int map) {
    int slot = 0;
    Hero* h = FindOrAddHero(serial, nullptr, &slot);
    h->state = kHeroPresent;
    h->serial = serial;
    h->map = map;
    h->level = 5;
    h->hitPoints = 10;
    CopyFixedText(h->name, name);
    return *h;
}

// Delivers messages until none are left, including those posted while others are being handled,
// and returns without waiting for more.
void CommunityTest::Pump() {
    platform::Message m;
    while (platform::PeekMessage(m)) {
        platform::TranslateMessage(m);
        platform::DispatchMessage(m);
    }
}

void CommunityTest::Settle() {
    WaitForFormPosts();
    Pump();
}

std::string CommunityTest::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(peerPort) + path;
}

void CommunityTest::SetReply(const std::string& action, const std::string& text) {
    test_support::WriteWholeFile(peerDir / ("reply-" + action), text);
}

std::string CommunityTest::LastRequest() const {
    return platform::fs::Exists(peerDir / "last") ? test_support::ReadWholeFile(peerDir / "last") : "";
}

// Each entry is a line starting with "=== " followed by the request's text. With "=== 1\nAB\n===
// 2\nCD\n" the first text starts at 6 and ends at 8, giving "AB"; the last has no entry behind it,
// so 18 - 15 - 1 = 2 characters are taken, which drops the closing newline.
std::vector<std::string> CommunityTest::Requests() const {
    std::vector<std::string> out;
    if (!platform::fs::Exists(peerDir / "requests")) return out;
    std::string all = test_support::ReadWholeFile(peerDir / "requests");
    std::size_t at = 0;
    while ((at = all.find("=== ", at)) != std::string::npos) {
        std::size_t start = all.find('\n', at) + 1;
        std::size_t next = all.find("\n=== ", start);
        out.push_back(all.substr(start, next == std::string::npos ? all.size() - start - 1 : next - start));
        at = start;
    }
    return out;
}

// The type is the fourth character, after the ":;o" that ReceivePacket also writes; the size test
// keeps shorter lines from being indexed past their end.
std::vector<std::string> CommunityTest::SentOf(char type) const {
    std::vector<std::string> out;
    for (const std::string& line : sent)
        if (line.size() > 3 && line[3] == type) out.push_back(line);
    return out;
}

std::string CommunityTest::ChatLog() const {
    CBottomView* chat = MainView() ? MainView()->BottomView() : nullptr;
    return chat ? chat->Log().GetText() : "";
}

std::uint32_t CommunityTest::ChatColourOf(const std::string& text) const {
    CBottomView* chat = MainView() ? MainView()->BottomView() : nullptr;
    if (!chat) return 0;
    const std::size_t at = chat->Log().GetText().find(text);
    return at == std::string::npos ? 0 : chat->Log().GetCharFormatAt(int(at)).colour;
}

std::string CommunityTest::BodyOf(const std::string& request) {
    std::size_t blank = request.find("\r\n\r\n");
    return blank == std::string::npos ? "" : request.substr(blank + 4);
}

std::string CommunityTest::RequestLine(const std::string& request) {
    return request.substr(0, request.find("\r\n"));
}

// The peer record is the one already holding this serial, else the first free one; the search
// stops at index 63, which is then taken over. The head is 13 characters, so it fits the buffer: a
// '5' from Bran begins ":;o500B0B0B0D".
void CommunityTest::ReceivePacket(std::uint32_t serial, char type, const std::string& payload) {
    NetPlayer* peers = MainFrame()->NetPlayers();
    int index = 0;
    while (index < 63 && peers[index].inUse && peers[index].serial != std::int32_t(serial)) ++index;
    peers[index].inUse = 1;
    peers[index].serial = std::int32_t(serial);
    peers[index].tladdr = index + 1;
    char head[16];
    std::snprintf(head, sizeof head, ":;o%c%08X%c", type, unsigned(serial), 'D');
    std::string line = head + payload;
    OverrideReceiveReadiness(ReceiveReadiness{true, true});  // as once a world is loaded
    analyzePacket(line.data(), std::int32_t(line.size()), index);
    OverrideReceiveReadiness(std::nullopt);
}

void CommunityTest::ReceiveIncarnatedBio(std::uint32_t serial, const std::string& name, int classNumber,
                                         int level, const std::string& bio, const std::string& skin) {
    ThePeerSession().phase = kPhaseOnline;
    const auto h8 = [](std::uint32_t v) {
        char text[9];
        std::snprintf(text, sizeof text, "%08X", v);
        return std::string(text);
    };
    // Class numbers count from zero, so 0 is sent as 'A' and 2 as 'C'.
    const char classCode = char('A' + classNumber);
    ReceivePacket(serial, '3',
                  std::string(1, classCode) + "B" + h8(2711) + h8(5) + h8(0) + h8(0) + name + "," + skin +
                      ",," + h8(0));
    char levelText[5];
    // Four hexadecimal digits and the NUL fill the buffer, so level 12 goes out as "000C".
    std::snprintf(levelText, sizeof levelText, "%04X", unsigned(level));
    const std::string points = h8(0) + levelText + std::string(24, '0') + h8(0x1000) + std::string(12, '0');
    ReceivePacket(serial, 's', points + "00" + h8(0) + h8(0) + "00" + "00" + "28" + "0010");
    ReceivePacket(serial, 'B', h8(kMe) + bio);
}

void CommunityTest::TypeCheat() {
    SessionLink online = TheSessionLink();
    TheSessionLink().networkType = 0;  // a first cheat is only allowed in solo play
    SetOption(13, 0);                  // "Don't let me use cheat codes." turned off in the book
    {
        // The answer has to be queued before the chat line is submitted, because the box runs its
        // own loop inside SubmitChatInput and the call returns only once the box is answered.
        BoxAnswers sully({kIdcYes});
        CBottomView* chat = MainView()->BottomView();
        chat->Input().SetWindowText("/inn");
        chat->SubmitChatInput();
        ASSERT_EQ(sully.seen.size(), 1u);
        EXPECT_EQ(sully.seen[0].caption, "Sully Your Vessa?");
    }
    TheSessionLink() = online;
}

}  // namespace community_test

// Whisper and channel windows, the administrator's window and the voice control window.
#include "chat/private_chats.h"

#include <string>

#include "chat/server_messages_dlg.h"
#include "chat/voice_control_dlg.h"
#include "chat_fixture.h"
#include "golden_image.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"

namespace chat_test {
namespace {

// Opens whisper, channel and administrator windows through typed commands or direct calls, presses
// OK on their input lines, and compares the log text, captions and outgoing messages. Open windows
// sit in one global table searched by partner or channel, so the destructor empties it and no test
// inherits another's slots. Bran is added first because the commands look him up by name. Tests of
// the administrator's window must call CreateChatWindows before AdminWindow and finish with
// DestroyChatWindows.
class PrivateChatTest : public ChatTest {
protected:
    PrivateChatTest() { AddPlayer(kBran, "Bran"); }
    ~PrivateChatTest() override { CloseAllPrivateChats(); }
    // Accepts a negative "not found" index from FindPrivateChat and turns it into null, so a
    // lookup can be passed straight in. An empty slot gives null as well.
    CServerMessagesDlg* Window(int index) {
        return index >= 0 ? PrivateChats()[std::size_t(index)].get() : nullptr;
    }
    // Carriage returns are dropped so that expected texts can end their lines with a plain
    // newline.
    static std::string Text(CServerMessagesDlg& w) {
        std::string t = w.Log().GetText();
        std::erase(t, '\r');
        return t;
    }
    // Drains the message queue until it is empty. The picture comparisons need this, since pending
    // paint messages must be handled before the screen is read.
    static void Pump() {
        platform::Message m;
        while (platform::PeekMessage(m)) platform::DispatchMessage(m);
    }
    static void Send(CServerMessagesDlg& w, const std::string& line) {
        w.Input()->SetWindowText(line);
        w.OnOK();
    }
};

TEST_F(PrivateChatTest, ImOpensOneWhisperWindowPerPartnerAndItsLinesGoToThePartner) {
    Type("/im Bran");
    // The lower-case name must resolve to the same player, otherwise a second slot would fill and
    // the count below would be 2.
    Type("/im bran");
    int index = FindPrivateChat(std::int32_t(kBran), -1, nullptr);
    ASSERT_GE(index, 0);
    int windows = 0;
    for (auto& w : PrivateChats()) windows += w != nullptr;
    EXPECT_EQ(windows, 1) << "the second /im raises the same window";
    CServerMessagesDlg& w = *Window(index);
    EXPECT_TRUE(w.IsWindowVisible());
    EXPECT_EQ(w.GetWindowText(), "Bran");
    EXPECT_EQ(w.GetDlgItemText(kIdcMessageLabel), "Whispering to Bran");
    EXPECT_EQ(w.PositionKey(), "WhisperLog" + std::to_string(index));

    Send(w, "meet me");
    EXPECT_EQ(Text(w), "Ysolde:  meet me\n");
    ASSERT_EQ(SentOf('w').size(), 1u);
    EXPECT_NE(SentOf('w')[0].find("meet me"), std::string::npos);
    EXPECT_EQ(w.Input()->GetWindowText(), "");

    AddPrivateChatLine(kBran, 0, 1, "on my way");
    EXPECT_EQ(Text(w), "Ysolde:  meet me\nBran:  on my way\n");
    // Closing keeps the window object and its slot; only CloseAllPrivateChats makes the lookup
    // fail afterwards.
    w.SendMessage(platform::WM_CLOSE);
    EXPECT_FALSE(w.IsWindowVisible()) << "closing only hides";
    EXPECT_TRUE(w.IsWindow());
    CloseAllPrivateChats();
    EXPECT_LT(FindPrivateChat(std::int32_t(kBran), -1, nullptr), 0);
}

TEST_F(PrivateChatTest, AChannelWindowSendsItsLinesAsCommLinesOnItsChannel) {
    Type("/im 7");
    CServerMessagesDlg* w = Window(FindPrivateChat(-2, 7, nullptr));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetWindowText(), "#7");
    EXPECT_EQ(w->GetDlgItemText(kIdcMessageLabel), "Gossiping on channel 7");
    Send(*w, "on three");
    EXPECT_EQ(Text(*w), "Ysolde:  on three\n");
    EXPECT_EQ(posts, (std::vector<Post>{{kChatKindPrivateWindow, "'on three"}}));
    EXPECT_EQ(PrivateChatChannel(), 7);
    // The window listens on channel 7, so a line arriving for channel 8 must leave its log
    // unchanged.
    AddPrivateChatLine(kBran, 8, 0, "another channel");
    EXPECT_EQ(Text(*w), "Ysolde:  on three\n");
}

TEST_F(PrivateChatTest, TheAdministratorsWindowTakesOneLinePerFiveSeconds) {
    CreateChatWindows(frame.get());
    CServerMessagesDlg& admin = *AdminWindow();
    EXPECT_TRUE(admin.IsAdminWindow());
    EXPECT_EQ(admin.GetWindowText(), "Messages from KEP Server Admin");
    EXPECT_EQ(admin.PositionKey(), "ServerLog");
    Send(admin, "hello");
    EXPECT_EQ(admin.Input()->GetWindowText(), "");
    EXPECT_EQ(Text(admin), "") << "lines for the administrator are not shown";
    Send(admin, "/cmd kick 3");
    EXPECT_EQ(admin.Input()->GetWindowText(), "/cmd kick 3") << "too early: the line waits in the input";
    // One millisecond past the gap, so the result does not depend on whether the limit itself
    // still counts as too early.
    platform::null_backend::AdvanceTime(kAdminSendGapMs + 1);
    admin.OnOK();
    EXPECT_EQ(admin.Input()->GetWindowText(), "");

    admin.ShowWindow(platform::SW_HIDE);
    AddAdminMessage("Server going down");
    EXPECT_TRUE(admin.IsWindowVisible()) << "a server message shows the window";
    EXPECT_EQ(Text(admin), "Admin:  Server going down\n");
    ClearAdminMessages();
    EXPECT_EQ(Text(admin), "");
    EXPECT_EQ(VoiceControlWindow()->StatsText(), "Compressed 0 bytes into 0 in 0 ramps (0%)");
    Type("/mic");
    EXPECT_TRUE(VoiceControlWindow()->IsWindowVisible());
    Type("/nomic");
    EXPECT_FALSE(VoiceControlWindow()->IsWindowVisible());
    DestroyChatWindows();
}

TEST_F(PrivateChatTest, AFullTableRefusesNewWindows) {
    // Channel n lands in slot n - 1, which is why the last channel is found at kPrivateChatSlots -
    // 1 below.
    for (int channel = 1; channel <= kPrivateChatSlots; ++channel) OpenPrivateChat(-1, channel);
    OpenPrivateChat(std::int32_t(kBran));
    EXPECT_LT(FindPrivateChat(std::int32_t(kBran), -1, nullptr), 0);
    OpenPrivateChat(-1, 0);
    // Starts at 0, a valid slot number, so that reading -1 later proves the search wrote "no free
    // slot" itself.
    int free = 0;
    EXPECT_EQ(FindPrivateChat(-2, kPrivateChatSlots, &free), kPrivateChatSlots - 1);
    EXPECT_EQ(free, -1);
}

TEST_F(PrivateChatTest, WhisperAndAdministratorWindowsAsShown) {
    Type("/im Bran");
    CServerMessagesDlg& w = *Window(FindPrivateChat(std::int32_t(kBran), -1, nullptr));
    Send(w, "meet me at the mire");
    AddPrivateChatLine(kBran, 0, 1, "on my way");
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("client/chat/golden/whisper_window.png", w.GetWindowRect()), 0);
    // The whisper window is hidden so that it cannot cover the administrator's window in the
    // second picture.
    w.ShowWindow(platform::SW_HIDE);

    CreateChatWindows(frame.get());
    CServerMessagesDlg& admin = *AdminWindow();
    AddAdminMessage("Server going down in five minutes");
    admin.Input()->SetWindowText("/cmd MSG all hi");
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("client/chat/golden/admin_window.png", admin.GetWindowRect()),
              0);
    DestroyChatWindows();
}

}  // namespace
}  // namespace chat_test

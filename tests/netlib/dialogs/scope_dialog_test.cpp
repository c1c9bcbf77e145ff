// The trace window: stamped lines, the switches behind its check boxes, and the dumps of written
// and read lines (cut, unscrambled on "Decrypt", passwords masked).
#include "dialogs/scope_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "library_state.h"
#include "lobby_line.h"
#include "platform/clock.h"
#include "platform/controls_buttons.h"
#include "platform/controls_lists.h"
#include "platform/message_ids.h"
#include "platform/message_loop.h"
#include "qfnet_exports.h"
#include "trace.h"
#include "trace_dumps.h"

namespace {

// Starts each test with no trace window and with the four trace switches off, since both live in
// library-wide state that would otherwise carry over. The tick source is fixed at 123456 ms, which
// makes each stamp "000123.456: ", twelve characters long.
class Scope : public ::testing::Test {
protected:
    Scope() {
        platform::clock::SetTickSource([] { return 123456u; });
        QFNInit(platform::kNoWindow, nullptr, 0);
        qfnet::DestroyScope();
        auto& lib = qfnet::Lib();
        lib.traceIncoming = lib.traceOutgoing = lib.unscrambledTrace = lib.traceScroll = false;
    }
    ~Scope() override {
        auto& lib = qfnet::Lib();
        lib.traceIncoming = lib.traceOutgoing = lib.unscrambledTrace = lib.traceScroll = false;
        qfnet::DestroyScope();
        platform::clock::SetTickSource({});
    }
    // Copies the list box from top to bottom. The trace window must exist, as its pointer is used
    // unchecked.
    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        auto* list = qfnet::TheScope()->Item<platform::ListBox>(qfnet::kIdcScopeList);
        for (int i = 0; i < list->GetCount(); ++i) out.push_back(list->GetText(i));
        return out;
    }
};

TEST_F(Scope, ShowsStampedLinesAndHidesOnClose) {
    // There is no window yet, so this line has to be kept and shown when one is made.
    qfnet::Trace("traced before the window");
    // Set before the window is made, so that the check box can be seen to take its state from the
    // switch.
    qfnet::Lib().traceOutgoing = true;
    EXPECT_EQ(QFNShowScope(1), 1);
    ASSERT_NE(qfnet::TheScope(), nullptr);
    const std::vector<std::string> first = Lines();
    // Other lines may have been traced before, so only the last two are compared, counted from the
    // end.
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[first.size() - 2], "000123.456: traced before the window");
    EXPECT_EQ(first.back(), "000123.456: Scope loaded.");
    qfnet::Trace("stepper error %d", 7);
    EXPECT_EQ(Lines().back(), "000123.456: stepper error 7");

    EXPECT_TRUE(qfnet::TheScope()->IsWindowVisible());
    EXPECT_EQ(qfnet::TheScope()->IsDlgButtonChecked(qfnet::kIdcScopeOutgoing), 1);
    // A click on a box sets its switch.
    qfnet::TheScope()->Item<platform::Button>(qfnet::kIdcScopeIncoming)->Click();
    EXPECT_TRUE(qfnet::Lib().traceIncoming);
    qfnet::TheScope()->SendMessage(platform::WM_CLOSE);
    EXPECT_FALSE(qfnet::TheScope()->IsWindowVisible());
    EXPECT_NE(qfnet::TheScope(), nullptr) << "closing only hides it";
}

TEST_F(Scope, DumpsShowThePayloadCutAndMaskPasswords) {
    QFNShowScope(0);
    const std::string payload(100, 'x');
    const std::string data = qfnet::BuildDataLine(1, 0x2A, payload);
    // Only the payload is shown, without the framing around it, and 100 characters are cut to 80.
    EXPECT_EQ(qfnet::WriteDumpText(data), std::string(80, 'x'));
    struct Case {
        std::string line, shown;
    };
    // Kind 5 masks what follows the colon, or the whole text if there is none. Kind 6 masks the
    // first word and leaves the rest, and kind 1 is shown as it is. The third argument appears as
    // eight hex digits, so 0x10 becomes 00000010.
    const Case cases[] = {
        {qfnet::BuildControlLine(5, 0x2A, 0, "Bran:secret"), "A00000000Bran:****"},
        {qfnet::BuildControlLine(5, 0x2A, 0, "nocolon"), "****"},
        {qfnet::BuildControlLine(6, 0x2A, 0x10, "hunter2 more"), "A00000010**** more"},
        {qfnet::BuildControlLine(1, 0x2A, 3, "hello"), "A00000003hello"},
    };
    for (const Case& c : cases) {
        // The line's sum and CR follow its text.
        const std::string shown = qfnet::WriteDumpText(c.line);
        EXPECT_EQ(shown.substr(0, c.shown.size()), c.shown) << c.line;
        // The prefix check above ignores the tail, so the whole dump is searched for the
        // passwords.
        EXPECT_EQ(shown.find("secret"), std::string::npos);
        EXPECT_EQ(shown.find("hunter2"), std::string::npos);
    }

    // "Decrypt" shows a scrambled payload as it was typed.
    std::string scrambled = "hello there";
    // Scrambles the string in place. The same bytes then go through the write dump on three
    // channels and through the read dump.
    QFNDistortString(scrambled.data(), std::int32_t(scrambled.size()));
    qfnet::Lib().unscrambledTrace = true;
    for (int channel : {1, 10, 14})
        EXPECT_EQ(qfnet::WriteDumpText(qfnet::BuildDataLine(channel, 0x2A, scrambled)), "hello there")
            << channel;
    EXPECT_EQ(qfnet::ReadDumpText(scrambled), "hello there");
}

TEST_F(Scope, TheSwitchesDecideWhatIsDumped) {
    QFNShowScope(1);
    // Showing the window adds lines of its own, so the checks count from here.
    const std::size_t before = Lines().size();
    qfnet::DumpRead(1, 2, "payload");
    qfnet::DumpWrite(4, 20, qfnet::BuildDataLine(1, 0x2A, "abc"));
    EXPECT_EQ(Lines().size(), before) << "both switches off";
    qfnet::Lib().traceIncoming = true;
    qfnet::Lib().traceOutgoing = true;
    qfnet::DumpRead(1, 2, "payload");
    // An empty read adds no line, so these three calls add two.
    qfnet::DumpRead(1, 2, "");
    qfnet::DumpWrite(4, 20, qfnet::BuildDataLine(1, 0x2A, "abc"));
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), before + 2);
    // The first 12 characters are the stamp. The read length counts the 7 payload characters,
    // while the written length below counts the whole line: 3 for "abc" and 9 of framing.
    EXPECT_EQ(lines[before].substr(12), "GetPktFmQ(ch:1, fm:2, len:7) = payload");
    EXPECT_EQ(lines[before + 1].substr(12, 33), "Write(net:4, err:20, len:12) = ab");
}

TEST_F(Scope, HidingWithoutAWindowMakesNone) {
    EXPECT_EQ(QFNShowScope(0), 0);
    EXPECT_EQ(qfnet::TheScope(), nullptr);
    // Tracing has to work with no window to write to.
    qfnet::Trace("kept for the window");
}

TEST_F(Scope, OtherThreadsLinesArriveByMessageAndTheListKeepsTheNewest) {
    QFNShowScope(1);
    const std::size_t before = Lines().size();
    // The worker is joined before the list is read, so a line still absent then can only be
    // waiting in the message queue. The loop below delivers it.
    std::thread worker([] { qfnet::Trace("from a fetch thread"); });
    worker.join();
    EXPECT_EQ(Lines().size(), before) << "not touched from the other thread";
    platform::Message m;
    while (platform::PeekMessage(m)) platform::DispatchMessage(m);
    EXPECT_EQ(Lines().back(), "000123.456: from a fetch thread");

    for (int i = 0; i < qfnet::kScopeLinesKept + 5; ++i) qfnet::Trace("line %d", i);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), std::size_t(qfnet::kScopeLinesKept));
    EXPECT_EQ(lines.front(), "000123.456: line 5");
    EXPECT_EQ(lines.back(), "000123.456: line " + std::to_string(qfnet::kScopeLinesKept + 4));
}

}  // namespace

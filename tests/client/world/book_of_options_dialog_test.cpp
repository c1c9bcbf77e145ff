// The Book of Options window: its list and theme box, double-click toggling, Escape, and the close
// box saving like OK.
#include "world/book_of_options_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/message_ids.h"
#include "platform/message_map.h"
#include "platform/null_backend.h"
#include "platform/window.h"
#include "test_support.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

// Runs a script of steps once the modal loop is up, then ends with a posted message.
class ScriptedBook : public CBookOfOptionsDlg {
public:
    using CBookOfOptionsDlg::CBookOfOptionsDlg;
    std::function<void(ScriptedBook&)> script;
    // The base class has to run first, because the script reads the filled list and theme box. The
    // script runs inside this call, so what it sends is handled at once, while what it posts waits
    // for the modal loop.
    bool OnInitDialog() override {
        bool r = CBookOfOptionsDlg::OnInitDialog();
        if (script) script(*this);
        return r;
    }
    // The notification header carries no row, so the row is selected first and the dialog has to
    // find it from the selection.
    void DoubleClickRow(int row) {
        auto* list = Item<platform::ListView>(kOptionsListId);
        list->SetItemState(row, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
        platform::NotifyHeader h{list->Handle(), std::uintptr_t(kOptionsListId), platform::NM_DBLCLK};
        SendMessage(platform::WM_NOTIFY, kOptionsListId, reinterpret_cast<std::intptr_t>(&h));
    }
};

class BookDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Message m;
        // Empties the queue of messages left by earlier tests; a stale close message could
        // otherwise end this test's modal loop early.
        while (platform::EventLoop::Instance().Peek(m, true)) {
        }
        platform::null_backend::UseVirtualClock();
        platform::StartWindowSystem();
        ASSERT_TRUE(host_.CreateEx(0, "host", platform::WS_POPUP | platform::WS_VISIBLE,
                                   platform::Rect{0, 0, 640, 480}, nullptr));
        std::system(("mkdir -p '" + dir_ / "themes/Dusk" + "'").c_str());
        SetProgramFolder(dir_.Path());
        Prefs() = Preferences{};
        Prefs().currentThemeName = "DUSK";
        // Puts the options at their defaults, so a toggle has a known result: option 13 starts at
        // 1 and must end at 0.
        for (int i = 0; i < kOptionRowCount; ++i)
            StoreOption(OptionDefs()[i].id, OptionDefs()[i].defaultValue);
    }
    void TearDown() override {
        // The host goes while the window system is still running.
        if (host_.IsWindow()) host_.DestroyWindow();
        platform::ShutdownWindowSystem();
        TheWorldState() = WorldState{};
        Prefs() = Preferences{};
    }
    test_support::TempDir dir_;
    // Must stay declared after dir_, whose path it uses. Members are destroyed in reverse, so the
    // variable is restored before the folder goes.
    test_support::ScopedEnv config_{"XDG_CONFIG_HOME", dir_.Path()};
    platform::Window host_;
};

TEST_F(BookDialogTest, DoubleClickTogglesEscapeStaysAndCloseSaves) {
    platform::Settings settings("Quill Fen", "vessas");
    ScriptedBook book(&host_);
    book.settings = &settings;
    std::vector<std::pair<int, int>> hotKeys;
    // Records the calls, so the test can check both which options are reported and how often.
    book.onHotKeyOption = [&](int id, int value) { hotKeys.push_back({id, value}); };
    int rows = 0;
    std::string selectedTheme;
    book.script = [&](ScriptedBook& b) {
        auto* list = b.Item<platform::ListView>(kOptionsListId);
        rows = list->GetItemCount();
        auto* combo = b.Item<platform::ComboBox>(kThemeComboId);
        selectedTheme = combo->GetLBText(combo->GetCurSel());
        b.DoubleClickRow(0);   // option 13, on by default
        b.DoubleClickRow(14);  // option 32: the hot-key bar
        // Posted messages are handled in order, so Escape arrives before the close. The IDOK
        // result and the saved options therefore also show that Escape did not cancel the dialog.
        b.PostMessage(platform::WM_KEYDOWN, platform::VK_ESCAPE);
        b.PostMessage(platform::WM_CLOSE);
    };
    EXPECT_EQ(book.DoModal(), platform::IDOK);
    EXPECT_EQ(rows, 32);
    // The preference says "DUSK" and the folder is "Dusk": they match without regard to case, and
    // the box shows the folder's spelling.
    EXPECT_EQ(selectedTheme, "Dusk");
    EXPECT_EQ(GetOption(13), 0);
    EXPECT_EQ(GetOption(32), 0);
    // Two rows were toggled, but just option 32 is reported through the callback, with its new
    // value 0.
    EXPECT_EQ(hotKeys, (std::vector<std::pair<int, int>>{{32, 0}}));
    // The default of -1 tells a saved 0 from a value that was not written.
    EXPECT_EQ(settings.GetInt("Preferences", "option13", -1), 0);
    EXPECT_EQ(Prefs().currentThemeName, "DUSK");  // unchanged without a new choice
}

TEST_F(BookDialogTest, ChoosingDefaultStoresAnEmptyTheme) {
    platform::Settings settings("Quill Fen", "vessas");
    ScriptedBook book(&host_);
    book.settings = &settings;
    book.script = [&](ScriptedBook& b) {
        auto* combo = b.Item<platform::ComboBox>(kThemeComboId);
        combo->SetCurSel(0);
        // Selecting from code sends no notification, so the test sends it: the control id goes in
        // the low word and the selection change in the high word, as the window system packs them.
        b.SendMessage(platform::WM_COMMAND, platform::MakeWParam(kThemeComboId, int(platform::CBN_SELCHANGE)),
                      std::intptr_t(combo->Handle()));
        b.PostMessage(platform::WM_CLOSE);
    };
    EXPECT_EQ(book.DoModal(), platform::IDOK);
    EXPECT_EQ(Prefs().currentThemeName, "");
    // An empty string is really stored; a missing value would come back as "x".
    EXPECT_EQ(settings.GetString("Preferences", "currentThemeName", "x"), "");
}

TEST(BookTemplate, HasNoProblems) {
    // The check returns a list of problems, so an empty list means the template passed.
    EXPECT_TRUE(platform::CheckDialogTemplate(BookOfOptionsTemplate()).empty());
}

}  // namespace

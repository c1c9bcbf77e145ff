// The game's own dialogs: the message box's size, buttons and answers, the question, password and
// amount prompts, and the remembered window positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/amount_dialog.h"
#include "core/game_message_box.h"
#include "core/main_frame.h"
#include "core/password_dialog.h"
#include "core/question_dialog.h"
#include "core/window_positions.h"
#include "golden_image.h"
#include "hero/hero.h"
#include "modal_script.h"
#include "platform/controls_buttons.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/message_ids.h"
#include "platform/null_backend.h"
#include "platform/settings.h"
#include "resources/client_resources.h"
#include "spine_fixture.h"
#include "world/options.h"

namespace {

using test_support::ModalScript;

// Dialogs are tested here without a user: each script.Then queues a handler that is given the open
// dialog, checks it, and types or presses. Handlers have to be queued before the call that opens
// the box, because that call returns only when the box is closed. They run in the order queued,
// and one that leaves the dialog open passes it on to the next. The password hashes are also
// checked alone, and the window position tests save and restore a plain window through settings
// strings.
class GameDialogs : public SpineTest {
protected:
    void SetUp() override {
        platform::fs::CreateFolder(programDir / "art");
        // The art is put in the program folder before StartApp, so that it is there when the app
        // starts.
        for (const char* art : {"title.jpg", "vessas.pal", "shopBorder256.bmp"})
            platform::fs::Copy(test_support::GameDir() + "/art/" + art, programDir / "art/" + art, false);
        ASSERT_TRUE(StartApp(app));
        Pump();
    }
    static bool Shown(platform::Window& dialog, int id) {
        platform::Window* w = dialog.GetDlgItem(id);
        // An id that the dialog lacks counts as not shown, so one list of ids can be tried on
        // every type of box.
        return w && w->IsWindowVisible();
    }
    // A player's press: only on a button that shows and is enabled.
    static void Press(platform::Window& dialog, int id) {
        auto* b = dynamic_cast<platform::Button*>(dialog.GetDlgItem(id));
        // A failed ASSERT leaves only this helper; the handler that called it carries on.
        ASSERT_NE(b, nullptr) << id;
        ASSERT_TRUE(b->IsWindowVisible() && b->IsWindowEnabled()) << id;
        b->Click();
    }
    static void Type(platform::Window& dialog, int id, const std::string& text) {
        // The cast is unchecked, so only windows that really are dialogs may be passed in.
        static_cast<platform::Dialog&>(dialog).SetDlgItemText(id, text);
    }
    TestApp app;
    ModalScript script;
};

TEST_F(GameDialogs, OneShortWordStillGivesTheFullWidthAndTheModalMark) {
    bool markWhileUp = false;
    platform::Rect box;
    script.Then([&](platform::Window& d) {
        markWhileUp = ModalDialogOpen();
        // Taken while the box is up, since the window no longer exists once GameMessageBox
        // returns.
        box = d.GetWindowRect();
        // The hit test takes screen coordinates, hence the offset from the window's own corner.
        // Answering HTCAPTION makes the system treat a press there as one on a title bar.
        EXPECT_EQ(d.SendMessage(platform::WM_NCHITTEST, 0, platform::MakeLParam(box.left + 10, box.top + 10)),
                  platform::HTCAPTION)
            << "dragged by its client area";
        Press(d, platform::IDOK);
    });
    EXPECT_EQ(GameMessageBox(MainFrame(), "Hi", "Note", 0), 1);
    EXPECT_TRUE(markWhileUp);
    EXPECT_FALSE(ModalDialogOpen());
    // The width is fixed at the text width plus 60 and does not shrink to fit a text as short as
    // "Hi".
    EXPECT_EQ(box.Width(), kMessageBoxTextWidth + 60);
}

TEST_F(GameDialogs, MessageBoxButtonsByTypeAndTheirAnswers) {
    struct Case {
        int type;
        std::vector<int> shown;
        int press;  // 0: the Cancel command; -1: the Escape key
        int answer;
        const char* golden;
    };
    // Types and answers follow the Windows message box: 1 is OK, 2 Cancel, 6 Yes and 7 No. Escape
    // gives the mildest answer the box has: 7 for Yes/No, 2 for OK/Cancel and 1 for a lone OK.
    // Types 2 and 5 show none of the four buttons, so they are closed with the Cancel command and
    // answer 2.
    const Case cases[] = {
        {0, {platform::IDOK}, platform::IDOK, 1, "client/core/golden/message_box_0.png"},
        {1,
         {platform::IDOK, platform::IDCANCEL},
         platform::IDCANCEL,
         2,
         "client/core/golden/message_box_1.png"},
        {3, {kIdcYes, kIdcNo, platform::IDCANCEL}, kIdcNo, 7, "client/core/golden/message_box_3.png"},
        {4, {kIdcYes, kIdcNo}, kIdcYes, 6, "client/core/golden/message_box_4.png"},
        {4, {kIdcYes, kIdcNo}, kIdcNo, 7, nullptr},
        {4, {kIdcYes, kIdcNo}, -1, 7, nullptr},
        {0, {platform::IDOK}, -1, 1, nullptr},
        {1, {platform::IDOK, platform::IDCANCEL}, -1, 2, nullptr},
        {2, {}, 0, 2, "client/core/golden/message_box_2.png"},
        {5, {}, 0, 2, nullptr},
    };
    const int all[] = {platform::IDOK, platform::IDCANCEL, kIdcYes, kIdcNo};
    for (const Case& c : cases) {
        std::vector<int> shown;
        // Capturing by reference is fine here, because the handler runs inside the GameMessageBox
        // call below, while shown and c still exist.
        script.Then([&](platform::Window& d) {
            for (int id : all)
                if (Shown(d, id)) shown.push_back(id);
            if (c.golden) {
                EXPECT_EQ(test_support::CompareWithGolden(c.golden, d.GetWindowRect()), 0) << c.type;
            }
            if (c.press == -1) {
                platform::null_backend::InjectKey(platform::VK_ESCAPE, true);
                platform::null_backend::InjectKey(platform::VK_ESCAPE, false);
            } else if (c.press) {
                Press(d, c.press);
            } else
                d.PostMessage(platform::WM_COMMAND, platform::IDCANCEL);
        });
        int answer = GameMessageBox(
            MainFrame(), "The first person to enter this server has selected a world you don't have.",
            "Where did I put that universe?", c.type);
        EXPECT_EQ(answer, c.answer) << "type " << c.type;
        std::vector<int> expected = c.shown;
        // Shown ids were gathered in the order of all and the expected ones in reading order, so
        // both are sorted and only the set of buttons counts.
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected) << "type " << c.type;
    }
}

TEST_F(GameDialogs, QuestionKeepsTheTypedAnswer) {
    CQuestionDlg dlg(MainFrame());
    dlg.question = "What is the name of your guild?";
    // This handler closes nothing, so the next one meets the same dialog with the answer already
    // typed.
    script.Then([&](platform::Window& d) {
        EXPECT_EQ(static_cast<platform::Dialog&>(d).GetDlgItemText(kIdcQuestion), dlg.question);
        Type(d, kIdcAnswer, "Fen Wardens");
    });
    script.Then([&](platform::Window& d) {
        EXPECT_EQ(test_support::CompareWithGolden("client/core/golden/question.png", d.GetWindowRect()), 0);
        Press(d, platform::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    // The answer is read from the dialog object, which outlives its window.
    EXPECT_EQ(dlg.answer, "Fen Wardens");
}

// The salt is the creator's serial written as eight upper-case hex digits, leading zeros included,
// so the same word gives another hash for another serial. An empty password hashes to 0 in both
// forms, and 0 is also what a vessa without a password holds, so no salt may be mixed in for it.
TEST(PasswordHash, SaltedDerivedKeyAndCase) {
    // hashlib.pbkdf2_hmac('sha256', b'Open Sesame', b'0012ABCD', 10000)[:4]
    EXPECT_EQ(PasswordHash("Open Sesame", 0x0012ABCD), 0x7d13760eu);
    EXPECT_EQ(PasswordHash("open sesame", 0x0012ABCD), 0x2d0b0536u);
    EXPECT_NE(PasswordHash("Open Sesame", 0x0012ABCE), PasswordHash("Open Sesame", 0x0012ABCD));
    EXPECT_EQ(PasswordHash("", 0x0012ABCD), 0u);
    EXPECT_EQ(LegacyPasswordHash(""), 0u);
}

TEST_F(GameDialogs, NoPasswordAsksNothing) {
    // A zeroed hero has password 0, so AskVessaPassword answers 1 without opening anything.
    Hero hero{};
    bool asked = false;
    // Should not run; if a dialog did open, it would record that and cancel it, so the test fails
    // instead of waiting.
    script.Then([&](platform::Window& d) {
        asked = true;
        d.PostMessage(platform::WM_COMMAND, platform::IDCANCEL);
    });
    EXPECT_EQ(AskVessaPassword(MainFrame(), hero), 1);
    EXPECT_FALSE(asked);
    Pump();
}

TEST_F(GameDialogs, AskingComparesWithCaseAndReStoresTheOlderForm) {
    Hero hero{};
    hero.creatorSerial = 0x0012ABCD;
    hero.password = PasswordHash("Open Sesame", hero.creatorSerial);
    auto enter = [&](const std::string& text, bool wrongBoxFollows) {
        script.Then([&, text](platform::Window& d) {
            EXPECT_FALSE(Shown(d, kIdcPassword2)) << "asking shows one entry";
            Type(d, kIdcPassword1, text);
            Press(d, platform::IDOK);
        });
        // The box about the wrong password opens before AskVessaPassword returns, so its handler
        // is queued up front as well.
        if (wrongBoxFollows)
            script.Then([&](platform::Window& d) {
                EXPECT_EQ(d.GetWindowText(), kWrongPasswordCaption);
                Press(d, platform::IDOK);
            });
        return AskVessaPassword(MainFrame(), hero);
    };
    EXPECT_EQ(enter("open sesame", true), 0);
    EXPECT_EQ(enter("Open Sesame", false), 1);

    // The older form is accepted once and replaced at that moment; the clear text is known only
    // while the player is entering it.
    hero.password = LegacyPasswordHash("Open Sesame");
    EXPECT_EQ(enter("Open Sesame", false), 1);
    EXPECT_EQ(hero.password, PasswordHash("Open Sesame", hero.creatorSerial)) << "stored again salted";

    script.Then([&](platform::Window& d) { Press(d, platform::IDCANCEL); });
    EXPECT_EQ(AskVessaPassword(MainFrame(), hero), 0) << "cancelled";
}

TEST_F(GameDialogs, NewPasswordMustMatchAndBlankRemovesIt) {
    Hero hero{};
    hero.creatorSerial = 77;
    hero.password = PasswordHash("old", 77);
    script.Then([&](platform::Window& d) {
        EXPECT_TRUE(Shown(d, kIdcPassword2));
        // The two entries differ only in the case of the first letter, which is enough for a
        // mismatch.
        Type(d, kIdcPassword1, "Secret");
        Type(d, kIdcPassword2, "secret");
    });
    script.Then([&](platform::Window& d) {
        EXPECT_EQ(test_support::CompareWithGolden("client/core/golden/password.png", d.GetWindowRect()), 0);
        Press(d, platform::IDOK);
    });
    // 0xFFFF is the usual id of static text in Windows dialogs, here the message itself. After
    // this box the change is over: no further handler is needed to close the password dialog.
    script.Then([&](platform::Window& d) {
        EXPECT_EQ(static_cast<platform::Dialog&>(d).GetDlgItemText(0xFFFF), kPasswordMismatchText);
        Press(d, platform::IDOK);
    });
    ChangeVessaPassword(MainFrame(), hero);
    EXPECT_EQ(hero.password, PasswordHash("old", 77)) << "mismatch keeps the old one";

    // Nothing is typed, so both entries match as empty and the password becomes 0, which means
    // none.
    script.Then([&](platform::Window& d) { Press(d, platform::IDOK); });
    ChangeVessaPassword(MainFrame(), hero);
    EXPECT_EQ(hero.password, 0u) << "blank entries remove it";
}

TEST_F(GameDialogs, AmountOutOfRangeIsCorrectedAndTheDialogStays) {
    platform::SetCursorPos({300, 300});
    CAmountDlg dlg(MainFrame());
    dlg.maximum = 50;
    std::vector<std::string> corrected;
    auto dialog = [](platform::Window& d) -> platform::Dialog& { return static_cast<platform::Dialog&>(d); };
    // With a maximum of 50, OK on -5 puts 0 in the field and OK on 51 puts 50. Neither closes the
    // dialog, so each handler finds the value corrected after the one before it; 20 is in range
    // and ends it.
    script.Then([&](platform::Window& d) {
        Type(d, kIdcAmount, "-5");
        Press(d, platform::IDOK);
    });
    script.Then([&](platform::Window& d) {
        corrected.push_back(dialog(d).GetDlgItemText(kIdcAmount));
        Type(d, kIdcAmount, "51");
        Press(d, platform::IDOK);
    });
    script.Then([&](platform::Window& d) {
        corrected.push_back(dialog(d).GetDlgItemText(kIdcAmount));
        Type(d, kIdcAmount, "20");
    });
    script.Then([&](platform::Window& d) {
        EXPECT_EQ(test_support::CompareWithGolden("client/core/golden/amount.png", d.GetWindowRect()), 0);
        Press(d, platform::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    EXPECT_EQ(corrected, (std::vector<std::string>{"0", "50"}));
    EXPECT_EQ(dlg.amount, 20);
}

// Needs only the window system and one popup window, not the whole app. The option is switched on
// for each test, because restoring does nothing without it.
class WindowPositions : public SpineTest {
protected:
    void SetUp() override {
        platform::StartWindowSystem();
        windowSystemStarted = true;
        ASSERT_TRUE(window.CreateEx(0, "w", platform::WS_POPUP | platform::WS_CAPTION | platform::WS_VISIBLE,
                                    platform::Rect{100, 100, 300, 250}, nullptr));
        StoreOption(kOptionRememberWindows, 1);
    }
    void TearDown() override {
        if (window.IsWindow()) window.DestroyWindow();
    }
    platform::Settings settings{"Quill Fen", "vessas"};
    platform::Window window;
};

TEST_F(WindowPositions, HiddenStaysHiddenAndMinimisedComesBackNormal) {
    window.ShowWindow(platform::SW_HIDE);
    SaveWindowPosition(window, "Shop", settings);
    // The eleven numbers are a Windows WINDOWPLACEMENT: its size 44, flags, show command, the
    // minimised and maximised points, then left, top, right and bottom. The show command is 0 here
    // because the window was hidden when saved.
    EXPECT_EQ(settings.GetString("WINDOW_POSITIONS", "Shop", ""),
              "44, 0, 0, -1, -1, -1, -1, 100, 100, 300, 250");
    // Shown first, so that only the restore can have hidden it again.
    window.ShowWindow(platform::SW_SHOW);
    RestoreWindowPosition(window, "Shop", 1, settings);
    EXPECT_FALSE(window.IsWindowVisible());

    // Show command 2 means minimised. It is restored as a normal window, so a player never gets
    // back a window that seems to be missing.
    settings.WriteString("WINDOW_POSITIONS", "Shop", "44, 0, 2, -1, -1, -1, -1, 10, 20, 110, 220");
    RestoreWindowPosition(window, "Shop", 1, settings);
    EXPECT_TRUE(window.IsWindowVisible());
    EXPECT_FALSE(window.IsIconic());
    EXPECT_EQ(window.GetWindowRect(), (platform::Rect{10, 20, 110, 220}));

    // The stored rectangle is only 20 by 20. With restoreSize 0 just its corner is used, and the
    // window keeps its 100 by 200: 50 + 100 = 150 and 60 + 200 = 260.
    settings.WriteString("WINDOW_POSITIONS", "Shop", "44, 0, 1, -1, -1, -1, -1, 50, 60, 70, 80");
    RestoreWindowPosition(window, "Shop", 0, settings);
    EXPECT_EQ(window.GetWindowRect(), (platform::Rect{50, 60, 150, 260})) << "size kept without restoreSize";
}

TEST_F(WindowPositions, OptionOffOrMalformedLeavesTheWindow) {
    const platform::Rect before = window.GetWindowRect();
    // Nine numbers, none and twelve: anything but exactly eleven is ignored whole, and the window
    // is not moved by the part that could be read.
    for (const char* stored :
         {"44, 0, 1, -1, -1, -1, -1, 10, 20", "nonsense", "44, 0, 1, -1, -1, -1, -1, 10, 20, 110, 220, 5"}) {
        settings.WriteString("WINDOW_POSITIONS", "HotKeys", stored);
        RestoreWindowPosition(window, "HotKeys", 1, settings);
        EXPECT_EQ(window.GetWindowRect(), before) << stored;
    }
    StoreOption(kOptionRememberWindows, 0);
    // A well-formed entry, so it is the option alone that stops the restore.
    settings.WriteString("WINDOW_POSITIONS", "HotKeys", "44, 0, 1, -1, -1, -1, -1, 10, 20, 110, 220");
    RestoreWindowPosition(window, "HotKeys", 1, settings);
    EXPECT_EQ(window.GetWindowRect(), before);
    // Saving does not look at the option, so the entry just written is replaced by the window's
    // real place.
    SaveWindowPosition(window, "HotKeys", settings);
    EXPECT_EQ(settings.GetString("WINDOW_POSITIONS", "HotKeys", ""),
              "44, 0, 1, -1, -1, -1, -1, 100, 100, 300, 250")
        << "saving still writes";
}

}  // namespace

namespace {

TEST_F(GameDialogs, EveryClientTemplateBuilds) {
    // Compared with an empty list, not just counted, so a failure prints the entries that came
    // back.
    EXPECT_EQ(platform::CheckModuleDialogs(ClientResources()), std::vector<std::string>{});
}

}  // namespace

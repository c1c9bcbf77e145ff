// The World Information dialog's patch list and the patch dialog's checks, driven inside their
// modal loops.
#include <gtest/gtest.h>

#include "editor/version_control.h"
#include "editor_fixture.h"
#include "modal_script.h"
#include "platform/controls_buttons.h"
#include "platform/controls_list_view.h"
#include "platform/desktop.h"
#include "platform/dialog.h"
#include "platform/window.h"

namespace {

constexpr int kPatchList = 1309, kEditPatch = 1310, kDeletePatch = 1311;
constexpr int kPatchVersion = 1321, kPatchUrl = 1322;

void Press(platform::Window& dialog, int id) {
    auto* b = dynamic_cast<platform::Button*>(dialog.GetDlgItem(id));
    ASSERT_NE(b, nullptr) << id;
    b->Click();
}

platform::ListView& PatchList(platform::Window& dialog) {
    return *dynamic_cast<platform::ListView*>(dialog.GetDlgItem(kPatchList));
}

class WorldInfoDialogTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        platform::StartWindowSystem();
    }
    void TearDown() override {
        // The editor hook is global, so one set by a test would otherwise carry over into the
        // next.
        WorldPatchEditor() = nullptr;
        platform::ShutdownWindowSystem();
        EditorFixture::TearDown();
    }
};

// Hands a row from the test's steps to the patch editor hook. It is static because the hook's
// lambda captures nothing and can reach only what outlives the test body.
WorldPatchRow& NextPatch() {
    static WorldPatchRow row;
    return row;
}

// Two steps run inside the dialog's modal loop. The first adds one patch, changes another and
// selects a row; the second deletes that row and closes with OK, after which the fields must hold
// what the list showed.
TEST_F(WorldInfoDialogTest, PatchesAreAddedAtTheTopEditedByVersionAndDeletedOnYes) {
    WorldPatchEditor() = [](std::string_view, WorldPatchRow& row) {
        row = NextPatch();
        return true;
    };
    WorldInfoFields fields;
    fields.patches = {{"1.1", "http://example.org/my_world@one.zip"}};
    test_support::ModalScript script;
    script.Then([](platform::Window& d) {
        NextPatch() = {"1.2", "http://example.org/my_world@two.zip"};
        Press(d, kEditPatch);  // nothing selected: a new row on top
        EXPECT_EQ(PatchList(d).GetItemCount(), 2);
        EXPECT_EQ(PatchList(d).GetItemText(0, 0), "1.2");
        // The new row pushed 1.1 down to index 1. As that version is already listed, its address
        // is replaced and the count stays at 2.
        NextPatch() = {"1.1", "http://example.org/my_world@new.zip"};
        Press(d, kEditPatch);  // the row of that version takes the address
        EXPECT_EQ(PatchList(d).GetItemCount(), 2);
        EXPECT_EQ(PatchList(d).GetItemText(1, 1), "http://example.org/my_world@new.zip");
        // Selects the 1.2 row, the one both delete presses in the next step act on.
        PatchList(d).SetItemState(0, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
    });
    // One answer for each press of the delete button, in that order. They are set before
    // RunWorldInfoDialog, which is when the steps run.
    answers = {kAnswerNo, kAnswerYes};
    script.Then([](platform::Window& d) {
        Press(d, kDeletePatch);
        EXPECT_EQ(PatchList(d).GetItemCount(), 2) << "No keeps the row";
        Press(d, kDeletePatch);
        EXPECT_EQ(PatchList(d).GetItemCount(), 1);
        // Posted, not sent, so the dialog handles it in its own loop after this step has returned.
        d.PostMessage(platform::WM_COMMAND, platform::IDOK);
    });
    ASSERT_TRUE(RunWorldInfoDialog("my_world", "1.3", fields));
    ASSERT_EQ(fields.patches.size(), 1u);
    EXPECT_EQ(fields.patches[0].version, "1.1");
    EXPECT_EQ(fields.patches[0].url, "http://example.org/my_world@new.zip");
    // Both presses asked, including the one answered No.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].substr(0, boxes[0].find('|')), "Delete Patch?");
}

// The first OK is refused for its ftp address and leaves the dialog open, so the second step works
// on the same input and corrects it. A single box shows that the second address passed.
TEST_F(WorldInfoDialogTest, ThePatchDialogStaysOpenUntilTheRowPassesItsChecks) {
    WorldPatchRow row{"1.0", ""};
    test_support::ModalScript script;
    script.Then([](platform::Window& d) {
        auto& dialog = dynamic_cast<platform::Dialog&>(d);
        EXPECT_EQ(dialog.GetDlgItemText(kPatchVersion), "1.0");
        dialog.SetDlgItemText(kPatchUrl, "ftp://example.org/my_world@p.zip");
        d.PostMessage(platform::WM_COMMAND, platform::IDOK);
    });
    script.Then([](platform::Window& d) {
        auto& dialog = dynamic_cast<platform::Dialog&>(d);
        dialog.SetDlgItemText(kPatchUrl, "HTTP://example.org/My_World@p.ZIP");
        d.PostMessage(platform::WM_COMMAND, platform::IDOK);
    });
    ASSERT_TRUE(EditWorldPatch("my_world", row));
    // Case is ignored by the checks but kept in the row, so the address comes back just as it was
    // typed.
    EXPECT_EQ(row.url, "HTTP://example.org/My_World@p.ZIP");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(0, boxes[0].find('|')), "Bad URL");
}

}  // namespace

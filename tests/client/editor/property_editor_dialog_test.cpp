// The property editor window on a world's monsters file: choosing, typing, the read-only ID, Sync,
// switching files with unsaved text and saving on close.
#include "editor/property_editor_dialog.h"

#include "editor_fixture.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/controls_rich_edit.h"

namespace {

constexpr char kMonsters[] =
    "+MONSTERS\r\n\t2,\tOgre,\togre,\t0.0.3,\t1.5,\t50,\t0,\t4,\t5,\t6,\t7,\t8,\t10,\t11,\t12,\t13,\t14,\tg,"
    "\tp,\t-1,"
    "\tNONE\r\n-MONSTERS\r\n";

class PropertyEditorDialogTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        Write(WorldPath("monsters.txt"), kMonsters);
        Write(WorldPath("items.txt"), "+ITEMS\r\n\t1,\tSword\r\n-ITEMS\r\n");
        ASSERT_TRUE(dialog.CreateModeless(nullptr));
        dialog.SelectFile(0);
    }
    void TearDown() override {
        if (dialog.IsWindow()) dialog.DestroyWindow();
        EditorFixture::TearDown();
    }
    int PropertyRow(const char* label) {
        auto* props = dialog.Item<platform::ListView>(1503);
        for (int i = 0; i < props->GetItemCount(); ++i)
            if (props->GetItemText(i, 0) == label) return i;
        return -1;
    }
    std::string Shown(const char* label) {
        return dialog.Item<platform::ListView>(1503)->GetItemText(PropertyRow(label), 1);
    }
    std::string Text() { return dialog.Item<platform::RichEdit>(1513)->GetText(); }
    CPropertyEditorDlg dialog;
};

TEST_F(PropertyEditorDialogTest, TypedValuesReachTheTextAndTheFileOnClose) {
    EXPECT_EQ(Text(), kMonsters);
    EXPECT_EQ(dialog.GetDlgItemText(1504), "No Object Selected");
    dialog.OnObjectChosen(0);
    EXPECT_EQ(dialog.GetDlgItemText(1504), "Properties for object #2 (Ogre)");
    EXPECT_EQ(Shown("ColorTable"), "3: G-B swap");
    dialog.OnPropertyChosen(PropertyRow("Strength"));
    EXPECT_EQ(dialog.GetDlgItemText(1505), "Enter a new numeric value. (between 0 and 255)");
    dialog.OnValueTyped("300");
    EXPECT_EQ(Shown("Strength"), "255");
    EXPECT_NE(Text().find("\t8,\t255,11,"), std::string::npos) << Text();

    dialog.OnPropertyChosen(PropertyRow("Monster ID #"));
    dialog.OnValueTyped("7");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().substr(0, boxes.back().find('|')), kReadOnlyCaption);

    // Switching with unsaved text asks; Cancel keeps the file and the text.
    boxes.clear();
    answers = {kAnswerCancel};
    dialog.SelectFile(1);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(dialog.Model().FileIndex(), 0);
    EXPECT_EQ(dialog.Item<platform::ComboBox>(1501)->GetCurSel(), 0);
    EXPECT_NE(Text().find("255"), std::string::npos);

    answers = {kAnswerYes};
    dialog.Close();
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_NE(Read(WorldPath("monsters.txt")).find("\t8,\t255,11,"), std::string::npos);
}

TEST_F(PropertyEditorDialogTest, SyncTakesTheHandEditedText) {
    dialog.OnObjectChosen(0);
    auto* text = dialog.Item<platform::RichEdit>(1513);
    std::string edited = Text();
    edited.replace(edited.find("Ogre"), 4, "Troll");
    text->SetSel(0, -1);
    text->ReplaceSel(edited);
    text->SetModify(true);
    dialog.OnSync();
    EXPECT_EQ(dialog.GetDlgItemText(1504), "Properties for object #2 (Troll)");
    EXPECT_EQ(dialog.Item<platform::ListView>(1502)->GetItemText(0, 1), "Troll");
    answers = {kAnswerNo};
    dialog.Close();
    EXPECT_EQ(Read(WorldPath("monsters.txt")), kMonsters) << "No leaves the file alone";
}

}  // namespace

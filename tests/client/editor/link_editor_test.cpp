// The link editor and the object editor on a small world: showing, editing, committing and saving
// links, the list's sort orders, deletions, failed writes, object slots and the zoom.
#include "editor/link_editor_dialog.h"

#include <cstring>

#include "editor/editor_services.h"
#include "editor/object_editor_dialog.h"
#include "editor/world_editor_state.h"
#include "headless_editor_fixture.h"
#include "golden_image.h"
#include "platform/controls_buttons.h"
#include "platform/controls_edit.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/null_backend.h"
#include "platform/window.h"
#include "play/map/map_editing.h"
#include "play/map/map_state.h"
#include "world/fixed_text.h"

namespace {

// Opens the link editor on two prepared links and follows an edit from the dialog's fields into
// the shared link table and on to the file first.obl. An edit is pending at first, a commit writes
// it into the table, for example when another row is shown, and a save takes the table to disk.
// The tests set controls in code and then call the matching handler themselves. ObjectEditorTest
// puts the object editor on top of the same world, with object slots in a table of their own.
class LinkEditorTest : public HeadlessEditorTest {
protected:
    // The base SetUp comes first because it binds the arena and creates the world folder that
    // everything below fills. The dialog is created last, when the maps, groups and files it lists
    // are in place.
    void SetUp() override {
        HeadlessEditorTest::SetUp();
        SetWorldEditorOpen(true);
        // Only the names of these files matter to the lists; their content is no real picture or
        // music.
        for (const char* file : {"scenes/forest.jpg", "scenes/Cave.jpg", "MIDI/battle.mid", "MIDI/calm.mid"})
            Write(WorldPath(file), "x");
        Write(WorldPath("maps/.keep"), "");
        WorldState& w = TheWorldState();
        w.mapsFolder = WorldPath("maps");
        // This prefix decides where the links are saved: with the ending .obl it becomes
        // maps/first.obl.
        w.mapDataPrefix = WorldPath("maps/first");
        w.monsterPath = w.terrainPath = "";
        MapRecord& map0 = SmallTables().maps[0];
        map0.inUse = 1;
        CopyFixedText(map0.mapName, "Meadow");
        SmallTables().maps[3].inUse = 1;
        CopyFixedText(SmallTables().maps[3].mapName, "Deep Woods");
        MonsterRecord& wolf = MonsterTable()[7];
        wolf.inUse = 1;
        CopyFixedText(wolf.name, "Wolf");
        MonsterGroupRecord& pack = SmallTables().groups[5];
        pack.inUse = 1;
        // Two members, both monster 7, make the group's list entry read "Wolf, Wolf, ".
        pack.count = 2;
        pack.monsters[0] = pack.monsters[1] = 7;
        // Every slot is emptied first, so the list holds just the two links added below, in slots
        // 1 and 3.
        for (MapLink& l : TheMapLinks()) l = MapLink{};
        for (ObjectImage& o : TheObjectImages()) o = ObjectImage{};
        AddLink(3, kLinkToScene, "Old Mill", 5, "forest", "battle.mid");
        AddLink(1, kLinkToLink, "Bridge", -3, "", "calm.mid");
        TheMapEditor() = MapEditorState{};
        ASSERT_TRUE(dialog.CreateModeless(nullptr));
        dialog.FillCombos();
        dialog.FillLinkList(-1);
    }
    // GoogleTest runs this even when an ASSERT in SetUp failed, so the window may not exist. The
    // dialog must go before the base class shuts the window system down.
    void TearDown() override {
        if (dialog.IsWindow()) dialog.DestroyWindow();
        SetWorldEditorOpen(false);
        HeadlessEditorTest::TearDown();
    }
    // Writes the link straight into the table, past the dialog, so a test that adds one later has
    // to call FillLinkList again. A negative group stands for a guarded link. The target is the
    // same for each link: number 2 on map 3, "Deep Woods".
    static MapLink& AddLink(int i, int kind, const char* name, int group, const char* camp, const char* music) {
        MapLink& l = TheMapLinks()[std::size_t(i)];
        l = MapLink{};
        l.inUse = 1;
        // Object slots count from 0, so a zeroed field would point at the first object; -1 points
        // at none.
        l.objectImage = -1;
        l.kind = kind;
        l.targetMap = 3;
        l.targetNumber = 2;
        l.monsterGroup = group;
        CopyFixedText(l.locationName, name);
        CopyFixedText(l.campBackground, camp);
        CopyFixedText(l.fightMusic, music);
        return l;
    }
    platform::ComboBox& Combo(int id) { return *dialog.Item<platform::ComboBox>(id); }
    platform::ListView& List() { return *dialog.Item<platform::ListView>(kIdcLinkList); }
    // Takes a slot number, not a row: with the starting links, link 3 is in row 1.
    void Show(int link) { dialog.SelectRow(dialog.RowOfLink(link)); }
    // An empty selection comes back as "(none)", so a test can expect it like any other text.
    std::string Chosen(int id) {
        const int sel = Combo(id).GetCurSel();
        return sel < 0 ? "(none)" : Combo(id).GetLBText(sel);
    }
    // Picks the first entry that starts with the prefix, so "7 -" finds weather 7 without its full
    // name.
    void Choose(int id, std::string_view prefix) { Combo(id).SetCurSel(Combo(id).FindString(-1, prefix)); }

    CLinkEditorDlg dialog;
};

// Rows follow the slot numbers, so link 1 is row 0 and link 3 is row 1. Column 2 names the target
// and column 6 the group with its sign.
TEST_F(LinkEditorTest, RowsAndFieldsShowTheLinks) {
    ASSERT_EQ(List().GetItemCount(), 2);
    EXPECT_EQ(List().GetItemText(0, 0), "[  1]");
    EXPECT_EQ(List().GetItemText(0, 2), "To link 2 of Deep Woods");
    EXPECT_EQ(List().GetItemText(1, 2), "To scene 2 of Deep Woods");
    EXPECT_EQ(List().GetItemText(0, 6), "-3");
    EXPECT_EQ(Combo(kIdcLinkTheme).GetCount(), 256);
    EXPECT_EQ(Combo(kIdcLinkTheme).GetLBText(8), "8 - Birds");
    EXPECT_EQ(Combo(kIdcLinkTheme).GetLBText(9), "9 - undefined");
    EXPECT_EQ(Combo(kIdcLinkGroup).GetLBText(2), "#005: Wolf, Wolf, ");
    EXPECT_EQ(Combo(kIdcLinkMidi).GetCount(), 4) << "the two MIDI files and #silence, #nochange";

    Show(3);
    EXPECT_EQ(dialog.GetDlgItemText(kIdcLinkNumber), "Link: 3");
    EXPECT_EQ(Chosen(kIdcLinkTargetMap), "Deep Woods");
    EXPECT_EQ(Chosen(kIdcLinkCamp), "forest");
    EXPECT_EQ(Chosen(kIdcLinkMidi), "battle.mid");
    EXPECT_EQ(Chosen(kIdcLinkGroup), "#005: Wolf, Wolf, ");
    EXPECT_FALSE(dialog.IsDlgButtonChecked(kIdcLinkGuard));
    EXPECT_FALSE(dialog.Pending());

    // A link to a link keeps the MIDI list as it was.
    Show(1);
    // This link's own music is calm.mid; battle.mid is left over from link 3, so the order of the
    // two Show calls matters.
    EXPECT_EQ(Chosen(kIdcLinkMidi), "battle.mid");
    EXPECT_EQ(Chosen(kIdcLinkCamp), "(none)");
    EXPECT_EQ(Chosen(kIdcLinkGroup), "(none)") << "group 3 is not in the list";
    EXPECT_FALSE(dialog.IsDlgButtonChecked(kIdcLinkGuard)) << "a commit would store group 0, never guarded";
    EXPECT_FALSE(dialog.GetDlgItem(kIdcLinkGuard)->IsWindowEnabled());
}

// Reads the file back into a separate vector, so the checks see what was written and not what is
// still in the table.
TEST_F(LinkEditorTest, CommittedFieldsAreSavedAndReadBack) {
    Show(3);
    dialog.SetDlgItemText(kIdcLinkName, "New Mill");
    dialog.OnNameEdited();
    EXPECT_TRUE(dialog.Pending());
    Choose(kIdcLinkCamp, "Cave");
    Choose(kIdcLinkMidi, "calm");
    Choose(kIdcLinkWeather, "7 -");
    dialog.CheckDlgButton(kIdcLinkGuard, 1);
    dialog.SetDlgItemText(kIdcLinkToken, "-12");
    dialog.SetDlgItemText(kIdcLinkStyle, "2");
    dialog.OnFieldEdited();
    Show(1);  // showing another row commits the first
    EXPECT_FALSE(dialog.Pending());
    EXPECT_TRUE(dialog.LinksChanged());
    ASSERT_TRUE(dialog.SaveChanges());
    EXPECT_FALSE(dialog.LinksChanged());

    std::vector<MapLink> back(kMapLinks);
    ASSERT_EQ(LoadMapLinks(WorldPath("maps/first.obl"), back), kMapLinks);
    const MapLink& l = back[3];
    EXPECT_STREQ(l.locationName, "New Mill");
    // The background is stored without its .jpg ending, while the music keeps .mid.
    EXPECT_STREQ(l.campBackground, "Cave");
    EXPECT_STREQ(l.fightMusic, "calm.mid");
    // Checking the guard box turns group 5 into -5.
    EXPECT_EQ(l.monsterGroup, -5);
    EXPECT_EQ(l.requiredToken, -12);
    EXPECT_EQ(l.weather, 7);
    EXPECT_EQ(l.campStyle, 2);
    // Link 1 was shown but not edited, so its group survives although the list could not show it.
    EXPECT_EQ(back[1].monsterGroup, -3) << "an uncommitted link keeps its values";
}

// The world has neither a scene "gone" nor a file nothing.mid, so both lists show no selection,
// and a commit stores that as empty text.
TEST_F(LinkEditorTest, ValuesMissingFromTheListsAreClearedByACommit) {
    AddLink(4, kLinkToScene, "Lost", 0, "gone", "nothing.mid");
    dialog.FillLinkList(4);
    EXPECT_EQ(Chosen(kIdcLinkCamp), "(none)");
    EXPECT_EQ(Chosen(kIdcLinkMidi), "(none)");
    // Group 0 cannot be guarded: the box is off and disabled.
    EXPECT_FALSE(dialog.GetDlgItem(kIdcLinkGuard)->IsWindowEnabled());
    // No field was changed, yet this call alone marks the link as pending; without it there would
    // be nothing to commit.
    dialog.OnFieldEdited();
    dialog.CommitPending();
    EXPECT_STREQ(TheMapLinks()[4].campBackground, "");
    EXPECT_STREQ(TheMapLinks()[4].fightMusic, "");
    EXPECT_EQ(TheMapLinks()[4].monsterGroup, 0);
}

// The sort goes by the group number without its sign. Equal numbers stay in slot order here: -3
// (link 1) before 3 (link 7), and 5 (link 3) before -5 (link 9).
TEST_F(LinkEditorTest, SortingByMonsterGroupKeepsGuardedAndUnguardedTogether) {
    AddLink(7, kLinkToScene, "a", 3, "", "");
    AddLink(9, kLinkToScene, "b", -5, "", "");
    AddLink(2, kLinkToScene, "c", 1, "", "");
    dialog.FillLinkList(-1);
    dialog.SortByColumn(6);
    std::vector<std::string> groups;
    for (int r = 0; r < List().GetItemCount(); ++r) groups.push_back(List().GetItemText(r, 6));
    EXPECT_EQ(groups, (std::vector<std::string>{"1", "-3", "3", "5", "-5"}));
    // Names are compared without regard to case; by character code "Bridge" would come before "a".
    dialog.SortByColumn(1);
    EXPECT_EQ(List().GetItemText(0, 1), "a");
    EXPECT_EQ(List().GetItemText(1, 1), "b");
    EXPECT_EQ(List().GetItemText(2, 1), "Bridge");
}

TEST_F(LinkEditorTest, DeletingFreesTheSlotForTheNextLink) {
    Show(1);
    answers = {kAnswerNo};
    dialog.DeleteSelectedLink();
    EXPECT_EQ(List().GetItemCount(), 2) << "No keeps the link";
    answers = {kAnswerYes};
    dialog.DeleteSelectedLink();
    EXPECT_EQ(boxes.back(), "Are You Sure?|Are you sure you want to remove this link?");
    EXPECT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(TheMapLinks()[1].inUse, 0);
    EXPECT_EQ(TheMapEditor().selectedLink, -1);
    EXPECT_EQ(dialog.GetDlgItemText(kIdcLinkNumber), "");
    EXPECT_TRUE(dialog.LinksChanged());
    // Slot 0 was never used, so it is found before the deleted slot 1 until the next line takes
    // it.
    EXPECT_EQ(FirstFreeLink(TheMapLinks()), 0);
    TheMapLinks()[0].inUse = 1;
    EXPECT_EQ(FirstFreeLink(TheMapLinks()), 1) << "the deleted slot comes next";
}

TEST_F(LinkEditorTest, AFailedSaveIsReportedAndKeepsTheChanges) {
    // A folder where the file should be: the write cannot replace it.
    std::filesystem::create_directories(WorldPath("maps/first.obl/x"));
    Show(3);
    dialog.SetDlgItemText(kIdcLinkName, "Renamed");
    dialog.OnNameEdited();
    // No other row was shown, so the save itself has to commit the pending name before it tries to
    // write.
    EXPECT_FALSE(dialog.SaveChanges());
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("first.obl"), std::string::npos) << boxes.back();
    EXPECT_TRUE(dialog.LinksChanged());
    EXPECT_STREQ(TheMapLinks()[3].locationName, "Renamed");
}

TEST_F(LinkEditorTest, TheSaveQuestionSavesOnYesAndForgetsOnNo) {
    Show(3);
    Choose(kIdcLinkKind, "return");
    dialog.OnKindChosen();
    EXPECT_EQ(TheMapLinks()[3].kind, kLinkReturn) << "the kind is written at once";
    answers = {kAnswerNo};
    // No drops the mark that something changed and writes no file, which leaves the Yes case below
    // a clean start.
    EXPECT_EQ(dialog.QuerySaveLinks(), 1);
    EXPECT_EQ(boxes.back(), "Hmmm?|Save your link changes for map: " + WorldPath("maps/first") + "?");
    EXPECT_FALSE(dialog.LinksChanged());
    EXPECT_FALSE(std::filesystem::exists(WorldPath("maps/first.obl")));
    // Choosing the kind again marks the links as changed, since the No above cleared that mark.
    dialog.OnKindChosen();
    answers = {kAnswerYes};
    dialog.QuerySaveLinks();
    EXPECT_TRUE(std::filesystem::exists(WorldPath("maps/first.obl")));
}

// Checking a box in code only sets its state; the handler called after it switches the overlay and
// the companion window. Turning the monster overlay on must also clear the terrain box, overlay
// and palette.
TEST_F(LinkEditorTest, OverlayBoxesShowOneCompanionAtATime) {
    dialog.CheckDlgButton(kIdcLinkTerrainMap, 1);
    dialog.OnTerrainMap();
    EXPECT_TRUE(TheMapView().terrainOverlay);
    EXPECT_TRUE(dialog.TerrainPalette().IsWindowVisible());
    dialog.CheckDlgButton(kIdcLinkMonsterMap, 1);
    dialog.OnMonsterMap();
    EXPECT_FALSE(TheMapView().terrainOverlay);
    EXPECT_TRUE(TheMapView().monsterOverlay);
    EXPECT_FALSE(dialog.IsDlgButtonChecked(kIdcLinkTerrainMap));
    EXPECT_FALSE(dialog.TerrainPalette().IsWindowVisible());
    EXPECT_TRUE(dialog.CurrentMonster().IsWindowVisible());
    // Monster 7 is the Wolf from SetUp, and its name appears in the companion's title.
    UpdateCurrentMonsterDlg(4, 7);
    EXPECT_EQ(dialog.CurrentMonster().GetWindowText(), "4: Wolf (id:7)");
    EXPECT_TRUE(dialog.CurrentMonster().GetDlgItem(kIdcMonsterDelete)->IsWindowEnabled());
    dialog.CurrentMonster().OnChangeMonster();
    EXPECT_EQ(boxes.back().substr(0, boxes.back().find('|')), "My Apologies");
    // The overlay flag lives in the shared map view and not in the dialog, so closing has to
    // switch it off.
    dialog.OnClose();
    EXPECT_FALSE(TheMapView().monsterOverlay);
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST_F(LinkEditorTest, LooksAsDrawn) {
    dialog.MoveWindow({0, 0, 640, 470});
    dialog.ShowWindow(platform::SW_SHOW);
    Show(3);
    // The scene file holds no real picture, so the preview is hidden before the dialog is
    // compared.
    dialog.ScenePreview().ShowWindow(platform::SW_HIDE);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/editor/link_editor.png", dialog.GetWindowRect()), 0);
}

class ObjectEditorTest : public LinkEditorTest {
protected:
    void SetUp() override {
        LinkEditorTest::SetUp();
        ASSERT_TRUE(objects.CreateModeless(nullptr));
    }
    // The object editor goes first, while the link editor and the window system it shares are
    // still there.
    void TearDown() override {
        if (objects.IsWindow()) objects.DestroyWindow();
        LinkEditorTest::TearDown();
    }
    CObjectEditorDlg objects;
};

// Names are cut to 24 characters, here just after the space that follows "name". The first add
// takes slot 0, the lowest free one.
TEST_F(ObjectEditorTest, AddsIntoFreeSlotsUpToTheLimit) {
    ObjectEditorRect() = DragRect{1, 2, 30, 40};
    objects.SetDlgItemText(kIdcObjectName, "a very long object name of many letters");
    objects.OnAdd();
    ASSERT_EQ(TheObjectImages()[0].inUse, 1);
    EXPECT_STREQ(TheObjectImages()[0].name, "a very long object name ");
    EXPECT_EQ(TheObjectImages()[0].rect.right, 30);
    EXPECT_TRUE(objects.ObjectsChanged());
    EXPECT_EQ(TheMapEditor().currentObject, 0);

    // A reused slot with a stale longer name shows only its 24 characters.
    std::memcpy(TheObjectImages()[0].name, "abcdefghijklmnopqrstuvwxyz0", 28);
    EXPECT_EQ(ObjectRowText(TheObjectImages()[0], 0), "abcdefghijklmnopqrstuvwx [0]");

    // Slot 0 is already taken, so filling the rest leaves no room and the next add must be refused
    // with a box.
    for (int i = 1; i < kObjectImages; ++i) TheObjectImages()[std::size_t(i)].inUse = 1;
    objects.OnAdd();
    EXPECT_EQ(boxes.back(), "Too Many Objects|Sorry, you have reached the max allowed objects for this mob file");
    // Freeing one slot in the middle shows that an add looks for any gap, not just for the end of
    // the table, and makes that slot current.
    TheObjectImages()[500].inUse = 0;
    objects.OnAdd();
    EXPECT_EQ(TheObjectImages()[500].inUse, 1);
    EXPECT_EQ(TheMapEditor().currentObject, 500);
}

TEST_F(ObjectEditorTest, SavesDiscardsAndZooms) {
    ObjectEditorRect() = DragRect{0, 0, 8, 8};
    objects.SetDlgItemText(kIdcObjectName, "rock");
    objects.OnAdd();
    ASSERT_TRUE(objects.OnSave());
    // This second object is never saved, so discarding must return the list to the single object
    // in the file.
    objects.OnAdd();
    EXPECT_EQ(objects.Item<platform::ListView>(kIdcObjectList)->GetItemCount(), 2);
    objects.OnDiscard();
    EXPECT_EQ(objects.Item<platform::ListView>(kIdcObjectList)->GetItemCount(), 1);
    EXPECT_FALSE(objects.ObjectsChanged());

    EXPECT_EQ(TheMapEditor().objectZoom, 4);
    // Six steps are more than the way from 4 down to 1 needs, so the zoom must stop at 1.
    for (int i = 0; i < 6; ++i) objects.OnZoomOut();
    EXPECT_EQ(TheMapEditor().objectZoom, 1);
    objects.OnZoomIn();
    EXPECT_EQ(TheMapEditor().objectZoom, 2);
    objects.SelectRow(0);
    EXPECT_EQ(ObjectEditorSelectObject(0), 0);
    // Removing the selected object frees its slot and also resets the current object to -1, so
    // nothing keeps pointing at a free slot.
    objects.OnRemove();
    EXPECT_EQ(TheMapEditor().currentObject, -1);
    EXPECT_EQ(TheObjectImages()[0].inUse, 0);
}

TEST_F(ObjectEditorTest, LooksAsDrawn) {
    ObjectEditorRect() = DragRect{0, 0, 8, 8};
    objects.SetDlgItemText(kIdcObjectName, "rock");
    objects.OnAdd();
    // The fixed position and size keep the captured rectangle the same as the stored picture's.
    objects.MoveWindow({0, 0, 340, 340});
    objects.ShowWindow(platform::SW_SHOW);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/editor/object_editor.png", objects.GetWindowRect()), 0);
}

}  // namespace

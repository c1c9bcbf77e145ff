// The tactics board as the scene shows it, the Book of Tactics' pages and its window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "golden_image.h"
#include "hero/hero.h"
#include "image/cdib.h"
#include "image/game_palette.h"
#include "minigames/minigame_services.h"
#include "minigames/tactics/book_of_tactics_dlg.h"
#include "minigames/tactics/tactics_anim.h"
#include "minigames/tactics/tactics_files.h"
#include "minigames/tactics/tactics_game.h"
#include "minigames/tactics/tactics_panels.h"
#include "minigames/tactics/tactics_rules.h"
#include "minigames/tactics/tactics_view.h"
#include "platform/controls_buttons.h"
#include "platform/controls_lists.h"
#include "platform/device_context.h"
#include "platform/game_random.h"
#include "platform/menu.h"
#include "platform/message_ids.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/path.h"
#include "play/scene/scene_session.h"
#include "tactics_fixture.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {

// Renders the board and the book's pages into palette pictures and checks them by counters, single
// pixels and golden images. WriteDrawWorld writes the map and its pictures, LoadTacticsMap reads
// them and Armies then sets up a host and a bot on that map, in this order. Mouse tests put a
// point into the shared TacticsView and render before they press, because rendering works out the
// hover and the hint. A further fixture adds the book's window, and the last group loads the
// bundled world instead of a written one.
constexpr int kW = 480, kH = 320;
// Palette indexes for the written pictures. None is 0, which the pictures use for the empty area
// around a shape.
constexpr std::uint8_t kGrass = 120, kStone = 24, kPieceBody = 43, kPieceMark = 15;

class TacticsDraw : public TacticsTest {
protected:
    // A diamond of 128 x 64 in one colour, 0 around it.
    std::vector<std::uint8_t> Diamond(std::uint8_t index) {
        std::vector<std::uint8_t> p(128 * 64, 0);
        for (int y = 0; y < 64; ++y) {
            // The inset shrinks by two pixels a row towards the middle: row 0 has inset 64 and
            // stays empty, row 16 fills x 32 to 95, and row 32 fills all 128 pixels.
            int inset = std::abs(y - 32) * 2;
            for (int x = inset; x < 128 - inset; ++x) p[std::size_t(y * 128 + x)] = index;
        }
        return p;
    }
    // Five frames of 32 x 32: a body with the frame number's count of marks.
    std::vector<std::uint8_t> PieceStrip() {
        std::vector<std::uint8_t> p(160 * 32, 0);
        for (int f = 0; f < 5; ++f)
            for (int y = 4; y < 32; ++y)
                for (int x = 8; x < 24; ++x) p[std::size_t(y * 160 + f * 32 + x)] = kPieceBody;
        for (int f = 0; f < 5; ++f)
            for (int k = 0; k < f; ++k) p[std::size_t(8 * 160 + f * 32 + 10 + 3 * k)] = kPieceMark;
        return p;
    }
    // extraMapLines continues the [map1] section, while extraMaps holds whole sections. Both must
    // end with a line break because the next header follows directly.
    void WriteDrawWorld(const std::string& extraMapLines = "", const std::string& extraMaps = "") {
        std::vector<std::uint8_t> board(kSide * kSide, 1);
        // The two start tiles lie well apart, at (1, 1) and (6, 6), and a single stone tile at row
        // 3, column 4 makes a wrong rotation visible.
        board[1 * kSide + 1] = 249;
        board[6 * kSide + 6] = 250;
        board[3 * kSide + 4] = 2;
        WritePicture("maps\\meadow", kSide, kSide, board);
        WritePicture("tiles\\grass", 128, 64, Diamond(kGrass));
        WritePicture("tiles\\stone", 128, 64, Diamond(kStone));
        WritePicture("pieces\\knight", 160, 32, PieceStrip());
        // Any extraMaps text raises the map count to 3, so it has to bring sections for maps 2 and
        // 3. The three piece types share one picture; they differ in the values the menu test
        // needs, such as the Archer's limit of one and the Wizard's requirement that cannot be
        // met.
        WriteIni("[General]\nnumMaps=" + std::string(extraMaps.empty() ? "1" : "3") +
                 "\n[map1]\nname=Meadow\nbitmap=maps\\meadow\nauthor=Tester\n" + extraMapLines + extraMaps +
                 "[Tiles]\ntile1=Grass,tiles\\grass,1,0\ntile2=Stone,tiles\\stone,1,0\n"
                 "tile249=Start,tiles\\grass,15,0\ntile250=Start,tiles\\grass,15,0\n"
                 "[Pieces]\n"
                 "piece1=Knight,pieces\\knight,9,12,0,6,3,2,0,1,3,1,1,0,0,0,0,0,1,0,0,\"\"\n"
                 "piece2=Archer,pieces\\knight,1,8,0,4,2,5,0,1,2,3,2,0,0,0,0,0,1,0,0,\"\"\n"
                 "piece3=Wizard,pieces\\knight,9,8,4,4,2,5,0,1,2,2,1,0,0,0,0,0,0,0,0,G999999999\n"
                 "[Weapons]\nweapon1=Sword,1,0,3,15,0,0,0\n");
    }
    // Me in slot 0 against a bot in slot 1, before the launch.
    void Armies() {
        BecomeHost();
        // Gathering is the phase in which SetArmy accepts armies. Calling this again therefore
        // starts over, even after a launch.
        ResetBattle(kPhaseGathering);
        SetArmy(0, kMySerial, "010102000000000000", 0x1234, 900);
        SetArmy(1, BotSerial(1), "010000000000000000", 0x1234, 800);
    }
    int Render(CDIB& picture) {
        // Creates the picture on first use only, so a test can pass in one that it has filled
        // itself.
        if (!picture.IsLoaded()) {
            EXPECT_TRUE(picture.Create(kW, kH, 0, GamePalettePointer()));
        }
        // The height goes before the width here, unlike in Create.
        return RenderTacticsBoard(picture, picture.Dc(), kH, kW);
    }
    int DiffersFromGolden(CDIB& picture, const std::string& name) {
        // The palette picture is drawn onto a 32-bit surface first, so the comparison covers the
        // palette's colours as well as the indexes. A result of 0 is a match.
        platform::MemoryDeviceContext dc(picture.GetWidth(), picture.GetHeight(),
                                         platform::Surface::Format::kRgb32);
        picture.Draw(dc, nullptr, nullptr);
        return test_support::CompareSurfaceWithGolden("data/tactics/" + name, dc.OwnSurface());
    }
    TacticsDraw() {
        // The view and the book panel are shared objects that outlive a test, so each test starts
        // them afresh.
        TheTacticsView() = TacticsView{};
        TheBookPanel() = BookPanelState{};
    }
};

TEST_F(TacticsDraw, EveryTileIsDrawnOnceInEveryRotationAndTheViewJumpsAfterATurn) {
    WriteDrawWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    CDIB picture;
    Render(picture);
    for (int turn = 0; turn < 4; ++turn) {
        // The count comes from the last render of the previous pass, or from the one before the
        // loop, so the four passes cover rotations 0 to 3. The fourth turn brings the board back
        // to 0.
        EXPECT_EQ(TheTacticsView().tilesDrawn, kSide * kSide);
        RotateBoard(1);
        EXPECT_EQ(Render(picture), 2) << "redraw at once after a turn";
        EXPECT_FALSE(BoardViewSliding()) << "the view jumps";
        EXPECT_EQ(Render(picture), 0);
    }
    EXPECT_EQ(TheTacticsView().rotation, 0);
}

TEST_F(TacticsDraw, ElevationRaisesATileAndStacksItsColumn) {
    std::vector<std::uint8_t> heights(kSide * kSide, 0);
    heights[2 * kSide + 2] = 1;  // red 130
    WritePicture("maps\\meadowHigh", kSide, kSide, heights, {{1, 130}});
    WriteDrawWorld("elevationBitmap=maps\\meadowHigh\n");
    ASSERT_EQ(LoadTacticsMap(1), 1);
    ASSERT_EQ(GetTileElevation(2, 2), 130);
    CDIB picture;
    Render(picture);
    // Every tile has one block of its own, and the height of 130 adds two under the tile at (2,
    // 2).
    EXPECT_EQ(TheTacticsView().blocksDrawn, kSide * kSide + 2) << "two more blocks under the raised tile";
}

TEST_F(TacticsDraw, ABoardThatIsNotSquareLeavesTheSceneBlank) {
    WriteDrawWorld();
    WritePicture("maps\\meadow", kSide, kSide - 1, std::vector<std::uint8_t>(kSide * (kSide - 1), 1));
    LoadTacticsMap(1);
    CDIB picture;
    // The picture starts filled with 7, so the zeros found below show that the render cleared it
    // and did not merely leave it alone. The loops sample a coarse grid of pixels.
    ASSERT_TRUE(picture.Create(kW, kH, 7, GamePalettePointer()));
    EXPECT_EQ(Render(picture), 0);
    for (int y = 0; y < kH; y += 17)
        for (int x = 0; x < kW; x += 13) ASSERT_EQ(picture.Pixel(x, y), 0);
}

TEST_F(TacticsDraw, BoardWithArmiesInTwoRotations) {
    WriteDrawWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    Armies();
    CDIB picture;
    // The view slides to the army first; no misc\standard64, so shadows are ellipses.
    CentreOnArmy(0);
    // Each render moves the sliding view a step; twenty are enough for it to arrive, which the
    // next check confirms.
    for (int i = 0; i < 20; ++i) Render(picture);
    EXPECT_FALSE(BoardViewSliding());
    TheTacticsView().mouse = platform::Point{kW / 2, kH / 2 + 32};  // the centre tile's middle
    Render(picture);
    EXPECT_TRUE(TheTacticsView().hoverValid);
    // Rendered again now that the hovered tile is known, so the golden image shows a settled
    // board.
    Render(picture);
    EXPECT_EQ(DiffersFromGolden(picture, "board_rotation0.png"), 0);
    RotateBoard(1);
    // The first render after a turn asks for another one at once, so the second is the one to
    // compare.
    Render(picture);
    Render(picture);
    EXPECT_EQ(DiffersFromGolden(picture, "board_rotation1.png"), 0);
}

TEST_F(TacticsDraw, TheArmyColumnAndTheButtonsTakeTheMouse) {
    WriteDrawWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    Armies();
    CDIB picture;
    Render(picture);
    // The rotate-right button turns the board back a quarter.
    platform::Rect right = HudButtonRect(kHudRotateRight, kW, kH);
    // Four pixels in from the corner is inside the button. The render that follows must see the
    // mouse there before the press is sent.
    TheTacticsView().mouse = platform::Point{right.left + 4, right.top + 4};
    Render(picture);
    EXPECT_EQ(TheTacticsView().hint, "This button rotates the map 90 degrees clockwise");
    OnTacticsBoardMouseDown(TheTacticsView().mouse, false);
    // RotateBoard(1) counts the rotation up and this button counts it down, so from 0 it wraps
    // round to 3.
    EXPECT_EQ(TheTacticsView().rotation, 3);
    // Over the column no tile is hovered; a press centres on the piece.
    TheTacticsView().mouse = platform::Point{10, 40 + 24 + 5};
    Render(picture);
    EXPECT_EQ(TheTacticsView().hoverArmyRow, 1);
    EXPECT_FALSE(TheTacticsView().hoverValid);
    EXPECT_EQ(TheTacticsView().hint, "Click to center view on one of your pieces.");
    const TacticsPiece* p = SlotPiece(0, 1);
    ASSERT_NE(p, nullptr);
    OnTacticsBoardMouseDown(TheTacticsView().mouse, false);
    EXPECT_EQ(Tactics().map.centreRow, p->x);
    EXPECT_EQ(Tactics().map.centreColumn, p->y);
}

// On my move, hovering a tile the selected piece can reach outlines where it could strike from there.
TEST_F(TacticsDraw, HoveringAReachableTileShowsTheAttackPreview) {
    WriteDrawWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    // The launch draws the first army at random. Each seed gets fresh armies, because the launch
    // before it has already left the gathering phase, and the loop stops at the first seed that
    // gives slot 0 the turn.
    for (int seed = 1; seed < 50; ++seed) {
        Armies();
        platform::GameRand().Seed(std::uint32_t(seed));
        LaunchTacticsBattle();
        if (Battle().turnSlot == 0) break;
    }
    ASSERT_EQ(Battle().turnSlot, 0) << "no seed gave me the first turn";
    CDIB picture;
    TheTacticsView().mouse = platform::Point{10, 40 + 5};  // my piece 0 in the army column
    Render(picture);
    // A press on a row of the army column selects that piece, and reachable tiles are marked for
    // the selected piece.
    OnTacticsBoardMouseDown(TheTacticsView().mouse, false);
    ASSERT_TRUE(IsMyMoveTurn());
    // The preview is a picture of its own in which 0 means nothing is outlined, so one other pixel
    // is enough.
    auto previewed = [] {
        const CDIB& p = Tactics().map.attackPreview;
        for (int y = 0; y < p.GetHeight(); ++y)
            for (int x = 0; x < p.GetWidth(); ++x)
                if (p.Pixel(x, y) != 0) return true;
        return false;
    };
    bool found = false;
    // Steps of 16 by 8 pixels are fine enough not to miss a tile of 128 x 64, and starting at x =
    // 60 keeps clear of the army column. Both loops end as soon as a tile is found, so the mouse
    // stays on it for the preview check.
    for (int y = 0; y < kH && !found; y += 8)
        for (int x = 60; x < kW && !found; x += 16) {
            TheTacticsView().mouse = platform::Point{x, y};
            Render(picture);
            const TacticsView& v = TheTacticsView();
            found = v.hoverValid && OverlayAt(v.hoverRow, v.hoverColumn) == kOverlayMove;
        }
    ASSERT_TRUE(found) << "no reachable tile under the mouse";
    EXPECT_TRUE(previewed());
    TheTacticsView().mouse = platform::Point{10, 40 + 5};
    Render(picture);
    EXPECT_FALSE(previewed()) << "off the board the preview goes";

    // The host lets a marked strike stand, also on the attacker's own piece.
    const TacticsPiece* own = SlotPiece(0, 1);
    ASSERT_NE(own, nullptr);
    MarkReachableTiles(0, 0, true);
    ASSERT_EQ(OverlayAt(own->x, own->y), kOverlayAttack);
    // The handle's low bits hold the acting piece from bit 12, the target's slot from bit 8 and
    // the target piece from bit 4: here piece 0 strikes piece 1 of its own slot 0. The 1 in the
    // top byte of the last argument asks for a strike, and the queued animation carries its answer
    // in the same byte of arg1.
    HandleTacticsRequest(kMySerial, Handle(kMsgAttack, (0 << 12) | (0 << 8) | (1 << 4)), kMySerial, 1u << 24);
    ASSERT_FALSE(TheAnimationRing().Empty());
    const TacticsAnimation& strike = TheAnimationRing().records[TheAnimationRing().tail];
    EXPECT_EQ((strike.arg1 >> 24) & 255, 1u) << "an attack, not a skip";

    // A world load or an incarnation forgets the selection and the animation.
    ResetTactics();
    EXPECT_EQ(TheTacticsLocal().selected, -1);
    EXPECT_EQ(TheTacticsLocal().anim.activeTick, 0u);
}

// A HUD button shows frame 1 enabled, 2 under the mouse and 3 while the left button holds it down.
TEST_F(TacticsDraw, AHudButtonShowsItsPressedFrameWhileHeld) {
    WriteDrawWorld();
    std::vector<std::uint8_t> strip(4 * 48 * 48);
    // Each 48 pixel frame is filled with 200 plus its number, so the pixel in the button's middle
    // tells which frame was drawn: 201, 202 or 203.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 4 * 48; ++x) strip[std::size_t(y * 4 * 48 + x)] = std::uint8_t(200 + x / 48);
    WritePicture("buttons\\buttonRotateRight", 4 * 48, 48, strip);
    ASSERT_EQ(LoadTacticsMap(1), 1);
    Armies();
    CDIB picture;
    const platform::Rect r = HudButtonRect(kHudRotateRight, kW, kH);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    Render(picture);
    EXPECT_EQ(picture.Pixel(cx, cy), 201);
    TheTacticsView().mouse = platform::Point{cx, cy};
    Render(picture);
    EXPECT_EQ(picture.Pixel(cx, cy), 202);
    auto button = [](bool down) {
        using platform::null_backend::MouseAction;
        // The press is injected at (1, 1), away from the button, since only the state of the left
        // button matters here; the board's own mouse point stays over the button. The messages are
        // dispatched so that the state has changed before the next render.
        platform::null_backend::InjectMouse(down ? MouseAction::kLeftDown : MouseAction::kLeftUp, {1, 1});
        platform::Message m;
        while (platform::PeekMessage(m)) platform::DispatchMessage(m);
    };
    button(true);
    Render(picture);
    EXPECT_EQ(picture.Pixel(cx, cy), 203);
    button(false);
    Render(picture);
    // Back to 202 and not 201, because the mouse is still over the button.
    EXPECT_EQ(picture.Pixel(cx, cy), 202);
}

TEST_F(TacticsDraw, BookPagesAndTheMissingAssetsPanel) {
    WriteDrawWorld();
    CDIB panel;
    ASSERT_TRUE(panel.Create(400, 190, 0, GamePalettePointer()));
    // No map loaded: the world's address, or none.
    EXPECT_NE(BookPanelText().find("You do not appear to have any MVN Tactics resources, but this world "
                                   "(evergreen) is willing to download them from: \r\n\r\n  http"),
              std::string::npos)
        << BookPanelText();
    // With maps listed but none loaded, the text speaks of the selected map instead of the whole
    // world.
    TheBookPanel().mapsListed = true;
    EXPECT_NE(BookPanelText().find("resources for the selected map"), std::string::npos);
    TheWorldConfig().tacticsSourceUrl = "none";
    // The point (-1, -1) lies outside the panel, so the page is painted with nothing hovered.
    PaintBookPanel(panel, kBookPageStatus, {-1, -1});
    EXPECT_NE(BookPanelText().find("this world (evergreen) apparently does not provide any"),
              std::string::npos);
    EXPECT_EQ(DiffersFromGolden(panel, "book_missing_assets.png"), 0);
    ASSERT_EQ(LoadTacticsMap(1), 1);
    Armies();
    EXPECT_TRUE(BookPanelText().empty());
    PaintBookPanel(panel, kBookPageStatus, {-1, -1});
    EXPECT_EQ(DiffersFromGolden(panel, "book_status.png"), 0);
    // The formation grid has three cells of 190 / 3 = 63 pixels each way. 1 + 63 + 10 = 74 is in
    // the second cell across and down, the middle one.
    PaintBookPanel(panel, kBookPageArmy, {1 + 190 / 3 + 10, 1 + 190 / 3 + 10});
    EXPECT_EQ(TheBookPanel().hoveredCell, 0) << "the middle cell holds position 0";
    EXPECT_EQ(DiffersFromGolden(panel, "book_army.png"), 0);
    PaintBookPanel(panel, kBookPageStats, {-1, -1});
    EXPECT_EQ(DiffersFromGolden(panel, "book_stats.png"), 0);
}

TEST_F(TacticsDraw, ThePickMenuGreysAFullTypeAndAFailingRequirement) {
    WriteDrawWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    // One Knight, one Archer and seven empty positions: the Archer's limit is reached, the
    // Knight's is not.
    WriteFormationEntry(0, 0, 1);
    WriteFormationEntry(0, 1, 2);
    for (int i = 2; i < kArmyPieces; ++i) WriteFormationEntry(0, i, 0);
    platform::Menu menu = BuildPiecePickMenu(0);
    using platform::MF_BYCOMMAND;
    auto state = [&](int id) { return menu.GetMenuState(id, MF_BYCOMMAND); };
    EXPECT_TRUE(state(1) & platform::MF_GRAYED) << "the title";
    EXPECT_FALSE(state(kCmdLastFormationPiece) & platform::MF_GRAYED);
    EXPECT_EQ(menu.GetMenuString(kCmdLastFormationPiece, MF_BYCOMMAND), "SET TO EMPTY (NO PIECE)");
    // Command ids are the first id plus the piece type. Type 1 is ticked because position 0 holds
    // it.
    EXPECT_TRUE(state(kCmdFirstFormationPiece + 1) & platform::MF_CHECKED);
    EXPECT_FALSE(state(kCmdFirstFormationPiece + 1) & platform::MF_GRAYED);
    EXPECT_EQ(menu.GetMenuString(kCmdFirstFormationPiece + 1, MF_BYCOMMAND), "Knight (23/4 Sword) x 1");
    EXPECT_TRUE(state(kCmdFirstFormationPiece + 2) & platform::MF_GRAYED)
        << "Archer: one allowed, one placed";
    EXPECT_TRUE(state(kCmdFirstFormationPiece + 3) & platform::MF_GRAYED) << "Wizard's requirement fails";
    // The Wizard has not been placed, so its line has no count at the end, unlike the Knight's.
    EXPECT_EQ(menu.GetMenuString(kCmdFirstFormationPiece + 3, MF_BYCOMMAND), "Wizard (19/4 )");
}

class BookOfTactics : public TacticsDraw {
protected:
    // The window exists before a test has written its world, so the tests call RefreshMaps after
    // writing it.
    BookOfTactics() { book.Create(nullptr); }
    std::string ButtonText() { return book.GetDlgItemText(kIdcTacticsAction); }
    // Also false for an id that has no control in the dialog.
    bool Enabled(int id) { return book.GetDlgItem(id) && book.GetDlgItem(id)->IsWindowEnabled(); }
    CBookOfTacticsDlg book;
};

TEST_F(BookOfTactics, NoMapMeetingItsRequirementsIsNotSupported) {
    // The requirement goes to the only map there is, which leaves the list empty.
    WriteDrawWorld("requirements=G999999999\n");
    book.RefreshMaps();
    EXPECT_EQ(book.MapCount(), 0);
    EXPECT_EQ(book.GetWindowText(), "MVN Tactics - not available in 'evergreen'");
    EXPECT_EQ(ButtonText(), "Not Supported");
    EXPECT_FALSE(Enabled(kIdcTacticsAction));
    EXPECT_FALSE(Enabled(kIdcTacticsOption));
}

TEST_F(BookOfTactics, AnUnlistedMapIdKeepsTheFirstListedMap) {
    WriteDrawWorld("",
                   "[map2]\nname=Dunes\nbitmap=maps\\meadow\nauthor=Someone\n"
                   "[map3]\nname=Nowhere\nbitmap=maps\\meadow\nrequirements=G999999999\n");
    // The remembered map 3 fails its requirement and is not listed, so the choice falls to the
    // first entry of the sorted list.
    WriteTacticsSetting("preferences", "mapId", 3);
    book.RefreshMaps();
    EXPECT_EQ(book.MapCount(), 2);
    EXPECT_EQ(book.GetWindowText(), "MVN Tactics - for 'evergreen'");
    auto* maps = book.Item<platform::ComboBox>(kIdcTacticsMaps);
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->GetCount(), 2);
    ASSERT_GE(maps->GetCurSel(), 0);
    // Sorting separates the list position from the map id, so the id is kept as the entry's data:
    // Dunes is at position 0 but has id 2.
    EXPECT_EQ(maps->GetItemData(maps->GetCurSel()), 2u) << "sorted: Dunes first";
    EXPECT_EQ(book.ChosenMap(), 2);
    EXPECT_TRUE(Tactics().map.loaded);
    WriteTacticsSetting("preferences", "mapId", 1);
    book.RefreshMaps();
    EXPECT_EQ(book.ChosenMap(), 1);
}

TEST_F(BookOfTactics, APressOnTheMinimapCentresTheViewOnThatTile) {
    WriteDrawWorld();
    book.RefreshMaps();
    Armies();
    platform::Window* panel = book.GetDlgItem(kIdcTacticsPanel);
    ASSERT_NE(panel, nullptr);
    const platform::Rect r = panel->GetClientRect();
    CDIB picture;
    ASSERT_TRUE(picture.Create(r.Width(), r.Height(), 0, GamePalettePointer()));
    // Painted first, so that minimapSide holds the size for this panel when it is read.
    PaintBookPanel(picture, kBookPageStatus, {-1, -1});
    const int side = TheBookPanel().minimapSide;
    ASSERT_GT(side, 0);
    // The board has eight tiles a side, so a tile is side / 8 pixels wide and the extra pixel
    // moves the point inside it. x gives column 1 and y gives row 5, while the centre is stored as
    // row and column.
    panel->SendMessage(platform::WM_LBUTTONDOWN, 0, platform::MakeLParam(side / 8 + 1, side * 5 / 8 + 1));
    EXPECT_EQ(Tactics().map.centreRow, 5);
    EXPECT_EQ(Tactics().map.centreColumn, 1);
}

TEST_F(BookOfTactics, AGuestCannotChooseThePiecesPerTurn) {
    WriteDrawWorld();
    book.RefreshMaps();
    // A guest in a host's gathering battle.
    Me().sceneHostSerial = 0x22222222;
    TheSceneSession().tacticsBattle = true;
    ResetBattle(kPhaseGathering);
    SetArmy(0, 0x22222222, "010000000000000000", 0, 800);
    book.UpdateControls();
    EXPECT_EQ(ButtonText(), "Join Tactics Battle");
    EXPECT_TRUE(Enabled(kIdcTacticsAction));
    EXPECT_FALSE(Enabled(kIdcTacticsOption));
    EXPECT_FALSE(Enabled(kIdcTacticsMaps));
    EXPECT_FALSE(Enabled(kIdcTacticsAddBot));
    // The host of a battle with two armies may launch it.
    Armies();
    book.UpdateControls();
    EXPECT_EQ(ButtonText(), "Launch Tactics Battle");
    EXPECT_TRUE(Enabled(kIdcTacticsAction));
    EXPECT_TRUE(Enabled(kIdcTacticsOption));
    EXPECT_TRUE(Enabled(kIdcTacticsAddBot));
}

}  // namespace

namespace {

// The bundled world's tactics folder as the generator and the content copy leave it.
class EvergreenTactics : public TacticsTest {
protected:
    EvergreenTactics() { SetProgramFolder(test_support::GameDir()); }
    ~EvergreenTactics() override {
        // This runs before the base class is destroyed, so programDir still exists and the base
        // finds its own folder set again. The bundled world's data is dropped first.
        ResetTactics();
        SetProgramFolder(programDir.Path());
    }
};

TEST_F(EvergreenTactics, BoardsPiecesAndPicturesLoad) {
    ASSERT_EQ(LoadTacticsMap(1), 1);
    EXPECT_TRUE(Tactics().map.elevationValid);
    EXPECT_GT(GetTileElevation(5, 5), 0) << "the ridge";
    EXPECT_EQ(GetTileElevation(0, 0), 0);
    for (int i = 0; i < kInterfacePictures; ++i)
        EXPECT_TRUE(Tactics().map.interface[std::size_t(i)].IsLoaded()) << kInterfacePictureNames[i];
    int types = 0;
    for (int id = 1; id < kTacticsTableSize; ++id)
        if (const TacticsPieceType* t = PieceType(id)) {
            ++types;
            for (int s = 0; s < kTacticsSlots; ++s) EXPECT_TRUE(t->team[std::size_t(s)]) << t->name;
        }
    EXPECT_GE(types, 10);
    ASSERT_NE(PieceType(6), nullptr);
    EXPECT_EQ(PieceType(6)->maxCount, 1);
    for (int marker = 249; marker <= 252; ++marker) {
        ASSERT_NE(TileType(marker), nullptr);
        EXPECT_EQ(TileType(marker)->flags, kAllTerrain);
    }
    for (int id = 246; id <= 255; ++id) {
        // An entry whose id equals its index has been filled from the ini. The table stores the
        // wave name without its extension, so .wav is added before the file is looked up in the
        // tactics folder.
        EXPECT_EQ(Tactics().sounds[std::size_t(id)].id, id);
        std::string real;
        EXPECT_TRUE(platform::path::ResolveUnder(
            Tactics().folder, std::string(Tactics().sounds[std::size_t(id)].wave) + ".wav", real))
            << id;
    }
    ASSERT_EQ(LoadTacticsMap(2), 1);
    EXPECT_TRUE(Tactics().map.elevationValid) << "heights from the seed";
    EXPECT_EQ(Tactics().map.side, 24);
}

TEST_F(EvergreenTactics, TheBookListsTheBoardsWhoseRequirementsHold) {
    // Created here and not in the fixture, after the program folder has been switched to the
    // bundled game.
    CBookOfTacticsDlg book;
    ASSERT_TRUE(book.Create(nullptr));
    book.RefreshMaps();
    EXPECT_EQ(book.MapCount(), 2) << "the sealed keep asks too much gold";
    EXPECT_TRUE(Tactics().map.loaded);
}

}  // namespace

// Evergreen's tactics pictures: the tile blocks, the three boards (one with its elevation picture),
// the piece strips in the colours the game recolours per army, the six button strips, the
// expressions and the shadow.
#include <cmath>
#include <string>
#include <vector>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"
#include "platform/files.h"
#include "platform/path.h"

namespace {

// Draws the tactics pictures pixel by pixel in code and saves them as palette bitmaps under
// worlds/evergreen/tactics. MakeTacticsArt makes sure the palette is loaded, then runs the Make
// functions one after another until one fails. Each of them fills a Picture, which holds the
// bitmap, clips the writes and turns a failed creation into a failed save. Colours pass through
// content::Index to become palette indices, except for the team colours and the board cells, whose
// index numbers are written directly because the number itself carries the meaning.
constexpr std::uint8_t kClear = 0;
// The three indices the game turns into each army's colours.
constexpr std::uint8_t kTeamMain = 43, kTeamTrim = 83, kTeamDark = 89;
// A tile picture is 128 by 96: the 64 rows of the diamond's box, then 32 rows of side faces.
constexpr int kTileWidth = 128, kTileTop = 64, kTileDepth = 32;
constexpr int kPieceSide = 48, kPieceFrames = 5;
constexpr int kMainButton = 64, kActionButton = 48, kButtonFrames = 4;
constexpr int kExpressionSide = 24, kExpressions = 4;
constexpr int kShadowSide = 64;

// Board indices of the tile types.
constexpr std::uint8_t kGrass = 1, kStone = 2, kWater = 3, kLava = 4, kMarker = 249;

// A paletted bitmap that starts out filled with kClear, so a pixel nobody sets stays clear. The
// palette must be loaded before one is constructed, since the constructor passes the palette
// pointer on.
class Picture {
public:
    Picture(int w, int h) { ok_ = dib_.Create(w, h, kClear, GamePalettePointer()) == 1; }
    void Set(int x, int y, std::uint8_t v) {
        // Clips to the whole picture, not to one frame of a strip: a shape drawn too wide spills
        // into the next frame, so each drawing routine must keep within its own cell.
        if (x >= 0 && y >= 0 && x < dib_.GetWidth() && y < dib_.GetHeight()) dib_.Row(y)[x] = v;
    }
    bool Save(const std::string& gameDir, const std::string& stem) {
        std::string path = gameDir + "/worlds/evergreen/tactics/" + stem + ".bmp";
        // The stems use backslashes ("tiles\\grass"); they become slashes before the folder part
        // is cut off and created.
        for (char& ch : path)
            if (ch == '\\') ch = '/';
        platform::fs::CreateFolderChain(std::string(platform::path::Folder(path)));
        // A bitmap that could not be created is reported here, so callers need to check only the
        // result of Save.
        return ok_ && dib_.Save(path, kDibFormatBmp) == 1;
    }

private:
    CDIB dib_;
    bool ok_ = false;
};

struct Rgb {
    int r, g, b;
};

// An isometric block: a diamond on top and two shaded faces below it.
bool MakeTile(const std::string& gameDir, const std::string& stem, Rgb c, int seed) {
    Picture p(kTileWidth, kTileTop + kTileDepth);
    for (int y = 0; y < kTileTop + kTileDepth; ++y)
        for (int x = 0; x < kTileWidth; ++x) {
            int n = content::Noise(x, y, seed) / 12;
            if (y < kTileTop) {
                // Each row away from the middle loses two pixels at either side, which gives the
                // 2:1 slope: row 32 spans all 128 pixels, row 16 has an inset of 32 and spans 64,
                // and row 0 has an inset of 64 and stays empty.
                int inset = std::abs(y - kTileTop / 2) * 2;
                if (x < inset || x >= kTileWidth - inset) continue;
                p.Set(x, y, content::Index(c.r + n, c.g + n, c.b + n));
                continue;
            }
            // Faces below the diamond's lower edges.
            int edge = std::abs(x - kTileWidth / 2) / 2 + kTileTop / 2;
            if (y < edge) continue;
            // The left face is darker than the top and the right face darker still, as if lit from
            // the upper left. The grain is added after the shading, so it is equally strong on
            // both faces.
            double shade = x < kTileWidth / 2 ? 0.7 : 0.5;
            p.Set(x, y, content::Index(int(c.r * shade) + n, int(c.g * shade) + n, int(c.b * shade) + n));
        }
    return p.Save(gameDir, stem);
}

// A small figure per frame: standing, striking (arm out), hurt (bent), stepping (legs apart).
bool MakePiece(const std::string& gameDir, const std::string& stem, int kind) {
    Picture p(kPieceSide * kPieceFrames, kPieceSide);
    const std::uint8_t skin = content::Index(230, 190, 150), metal = content::Index(200, 200, 210);
    for (int f = 0; f < kPieceFrames; ++f) {
        // Only frame 3 leans and only frame 2 reaches out, so the two offsets never add up. Frames
        // 0 and 1 come out the same.
        int ox = f * kPieceSide, lean = f == 3 ? 4 : 0;
        auto fill = [&](int x0, int y0, int x1, int y1, std::uint8_t v) {
            // The right and bottom bounds are exclusive, and x counts from the left edge of the
            // current frame.
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) p.Set(ox + x, y, v);
        };
        // Legs.
        int spread = f == 4 ? 5 : 2;
        fill(24 - spread - 3, 34, 24 - spread, 46, kTeamDark);
        fill(24 + spread, 34, 24 + spread + 3, 46, kTeamDark);
        // Body and trim.
        fill(16 + lean, 18, 32 + lean, 35, kTeamMain);
        // The trim goes on after the body, as it overwrites two of the body's rows.
        fill(16 + lean, 26, 32 + lean, 28, kTeamTrim);
        // Head.
        for (int y = 8; y < 18; ++y)
            for (int x = 19; x < 29; ++x)
                if ((x - 24) * (x - 24) + (y - 13) * (y - 13) <= 22) p.Set(ox + x + lean, y, skin);
        // What the kind carries, held out while striking.
        int reach = f == 2 ? 12 : 4;
        // The longest reach is the striking blade, which ends at column 32 + 12 + 4 = 48, exactly
        // the frame's edge; a greater reach would draw into the hurt frame. The wings ignore the
        // reach.
        switch (kind) {
            case 0:  // a blade
                fill(32 + lean, 22, 32 + lean + reach + 4, 24, metal);
                break;
            case 1:  // a bow
                // The bow's middle, row 25, is nearest the body and its ends curve away: standing,
                // the middle is at column 36 and the top end at 39. Striking moves it all 4 pixels
                // outward.
                for (int y = 14; y < 36; ++y)
                    p.Set(ox + 34 + lean + reach / 2 + std::abs(y - 25) / 3, y, metal);
                break;
            case 2:  // wings
                fill(6 + lean, 16, 16 + lean, 24, kTeamTrim);
                fill(32 + lean, 16, 42 + lean, 24, kTeamTrim);
                break;
            default:  // a staff with a glow
                fill(34 + lean, 8, 36 + lean, 40, content::Index(150, 110, 60));
                // Striking raises the top of the glow from row 4 to row 2 while its bottom stays,
                // so the glow grows rather than moves.
                fill(32 + lean, 4 - (f == 2 ? 2 : 0), 38 + lean, 9, content::Index(120, 220, 255));
                break;
        }
    }
    return p.Save(gameDir, stem);
}

// Four square frames: disabled, enabled, hovered, pressed; a symbol in each.
bool MakeButton(const std::string& gameDir, const std::string& stem, int side, int symbol) {
    Picture p(side * kButtonFrames, side);
    const Rgb faces[kButtonFrames] = {{110, 110, 110}, {60, 90, 160}, {90, 130, 210}, {40, 60, 120}};
    for (int f = 0; f < kButtonFrames; ++f) {
        int ox = f * side;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                bool rim = x < 3 || y < 3 || x >= side - 3 || y >= side - 3;
                Rgb c = faces[f];
                // The rim is light towards the upper left and dark towards the lower right, which
                // makes the button look raised; swapping the sign for the pressed frame makes it
                // look sunken.
                int lift = rim ? (x + y < side ? 50 : -30) : 0;
                if (f == 3) lift = -lift;
                p.Set(ox + x, y, content::Index(c.r + lift, c.g + lift, c.b + lift));
            }
        const std::uint8_t mark = f == 0 ? content::Index(160, 160, 160) : content::Index(255, 220, 80);
        // The symbol scales with the button and stays in its middle half: for side 64 the centre
        // is 32 and r is 16, for side 48 they are 24 and 12.
        int c = side / 2, r = side / 4;
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x) {
                bool on = false;
                switch (symbol) {
                    case 0:  // a book
                        // The last condition leaves out the three middle columns from the centre
                        // row upwards, which parts the two pages.
                        on = std::abs(x) <= r && std::abs(y) <= r * 3 / 4 && (std::abs(x) > 1 || y > 0);
                        break;
                    case 1:  // arrow left
                        on = std::abs(y) <= r - std::abs(x + r / 2) / 1 && x < r / 2;
                        break;
                    case 2:  // arrow right
                        on = std::abs(y) <= r - std::abs(x - r / 2) / 1 && x > -r / 2;
                        break;
                    case 3:  // skip move: a foot crossed
                        on = std::abs(x - y) <= 1 || std::abs(x + y) <= 1;
                        break;
                    case 4:  // skip attack: a blade crossed
                        on = std::abs(x) <= 1 || std::abs(x + y) <= 1;
                        break;
                    default:  // end turn: a square stop
                        // For r = 12 the square reaches 8 pixels each way from the centre, so it
                        // is 17 pixels wide.
                        on = std::abs(x) <= r * 2 / 3 && std::abs(y) <= r * 2 / 3;
                        break;
                }
                if (on) p.Set(ox + c + x, c + y, mark);
            }
    }
    return p.Save(gameDir, stem);
}

bool MakeExpressions(const std::string& gameDir) {
    Picture p(kExpressionSide * kExpressions, kExpressionSide);
    const std::uint8_t face = content::Index(255, 230, 120), ink = content::Index(60, 30, 20);
    for (int f = 0; f < kExpressions; ++f) {
        int ox = f * kExpressionSide, c = kExpressionSide / 2;
        for (int y = 0; y < kExpressionSide; ++y)
            for (int x = 0; x < kExpressionSide; ++x) {
                int dx = x - c, dy = y - c;
                // With c = 12 the face is a disc of radius 11; pixels outside it stay clear.
                if (dx * dx + dy * dy > (c - 1) * (c - 1)) continue;
                p.Set(ox + x, y, face);
                bool eye = (dy == -3) && (std::abs(dx) == 4);
                // Rows count downwards, so a smaller mouthY at the corners is a smile: frame 1
                // goes from 5 in the middle to 4 at the corners. Frame 2 goes from 3 to 4 and
                // frowns, and frame 0 is a straight line.
                int mouthY = f == 1 ? 5 - std::abs(dx) / 3 : f == 2 ? 3 + std::abs(dx) / 3 : 4;
                bool mouth = std::abs(dx) <= 5 && dy == mouthY;
                // Frame 3 replaces the line with a small filled disc, an open mouth.
                if (f == 3) mouth = dx * dx + (dy - 4) * (dy - 4) <= 5;
                if (eye || mouth) p.Set(ox + x, y, ink);
            }
    }
    return p.Save(gameDir, "misc\\expressions");
}

bool MakeShadow(const std::string& gameDir) {
    Picture p(kShadowSide, kShadowSide);
    const std::uint8_t dark = content::Index(40, 40, 50);
    for (int y = 0; y < kShadowSide; ++y)
        for (int x = 0; x < kShadowSide; ++x) {
            double dx = (x - 32) / 20.0, dy = (y - 40) / 7.0;
            // An ellipse 20 pixels to each side and 7 up and down, centred low in the picture at
            // (32, 40). Only every second pixel is set, in a checkerboard, so the ground shows
            // through without any blending.
            if (dx * dx + dy * dy <= 1.0 && (x + y) % 2 == 0) p.Set(x, y, dark);
        }
    return p.Save(gameDir, "misc\\standard64");
}

// The skirmish board: grass with a stone ridge, a pond and the four start markers.
bool MakeSkirmishBoard(const std::string& gameDir) {
    constexpr int kSide = 12;
    Picture board(kSide, kSide), heights(kSide, kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            std::uint8_t t = kGrass;
            if (c == 5 || c == 6) t = r >= 3 && r <= 8 ? kStone : kGrass;
            // The later tests win over the earlier ones. A squared distance of at most 2 from row
            // 9, column 2 gives a pond of 3 by 3 cells.
            if ((r - 9) * (r - 9) + (c - 2) * (c - 2) <= 2) t = kWater;
            if (r == 2 && c == 9) t = kLava;
            board.Set(c, r, t);
            // The ridge rises to 96 pixels in its middle.
            int height = t == kStone ? 96 - 24 * std::abs(2 * r - 11) / 2 : 0;
            if (height < 0) height = 0;
            // The height travels as a grey with three equal channels. Along the ridge, rows 3 to 8
            // get 36, 60, 84, 84, 60 and 36; cells off the stone stay clear.
            heights.Set(c, r, height > 0 ? content::Index(height, height, height) : kClear);
        }
    // Markers replace the terrain index of their cell, so they must come after the loop. The one
    // at column 1, row 10 takes a corner of the pond.
    board.Set(1, 1, kMarker);
    board.Set(10, 10, kMarker + 1);
    board.Set(10, 1, kMarker + 2);
    board.Set(1, 10, kMarker + 3);
    return board.Save(gameDir, "maps\\skirmish") && heights.Save(gameDir, "maps\\skirmishHeights");
}

// A larger board whose heights come from the map's seed and roughness.
bool MakeRidgeBoard(const std::string& gameDir) {
    constexpr int kSide = 24;
    Picture board(kSide, kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) board.Set(c, r, content::Noise(c, r, 31) < 40 ? kStone : kGrass);
    // Set after the noise has filled the board, which would otherwise overwrite the markers.
    board.Set(3, 3, kMarker);
    board.Set(20, 20, kMarker + 1);
    board.Set(20, 3, kMarker + 2);
    board.Set(3, 20, kMarker + 3);
    return board.Save(gameDir, "maps\\ridge");
}

bool MakeKeepBoard(const std::string& gameDir) {
    constexpr int kSide = 8;
    Picture board(kSide, kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) board.Set(c, r, kStone);
    // Only two starts here, in opposite corners and one cell in from the edge.
    board.Set(1, 1, kMarker);
    board.Set(6, 6, kMarker + 1);
    return board.Save(gameDir, "maps\\keep");
}

bool MakeTacticsArt(const std::string& gameDir) {
    if (!content::EnsurePalette(gameDir)) return false;
    // The first failure ends the chain: later pictures are not drawn, while those already saved
    // stay on disk.
    return MakeTile(gameDir, "tiles\\grass", {70, 150, 60}, 1) &&
           MakeTile(gameDir, "tiles\\stone", {140, 135, 125}, 2) &&
           MakeTile(gameDir, "tiles\\water", {50, 90, 200}, 3) &&
           MakeTile(gameDir, "tiles\\lava", {210, 80, 30}, 4) &&
           MakeTile(gameDir, "tiles\\start", {190, 170, 90}, 5) && MakePiece(gameDir, "pieces\\soldier", 0) &&
           MakePiece(gameDir, "pieces\\archer", 1) && MakePiece(gameDir, "pieces\\beast", 2) &&
           MakePiece(gameDir, "pieces\\mage", 3) &&
           MakeButton(gameDir, "buttons\\buttonMain", kMainButton, 0) &&
           MakeButton(gameDir, "buttons\\buttonRotateLeft", kActionButton, 1) &&
           MakeButton(gameDir, "buttons\\buttonRotateRight", kActionButton, 2) &&
           MakeButton(gameDir, "buttons\\buttonSkipMove", kActionButton, 3) &&
           MakeButton(gameDir, "buttons\\buttonSkipAttack", kActionButton, 4) &&
           MakeButton(gameDir, "buttons\\buttonEndTurn", kActionButton, 5) && MakeExpressions(gameDir) &&
           MakeShadow(gameDir) && MakeSkirmishBoard(gameDir) && MakeRidgeBoard(gameDir) &&
           MakeKeepBoard(gameDir);
}

}  // namespace

MORVANE_GENERATOR("tactics art", MakeTacticsArt);

// The world "evergreen"'s maps: each map's picture (JPEG), its terrain mask (a quarter-size 8-bit
// BMP whose pixel values are terrain numbers), its links and monster placements, and the objects
// picture with its object records.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"
#include "link_plan.h"
#include "play/map/map_records.h"
#include "world/fixed_text.h"

namespace {

// Generates six maps from one terrain formula, TerrainAt, whose result depends on nothing but a
// point and the map's seed. MakeMap samples it for the picture and the mask, and OnMeadow asks it
// again while links and monsters are placed, so no terrain is kept or read back. A map's seed
// therefore has to be the same number in the looks table, its SaveLinks call and its
// SavePlacements call. MakeEvergreenMaps goes from palette to maps to objects picture to records,
// and a failed picture stops it before any record is written.
constexpr int kMapWidth = 640;
constexpr int kMapHeight = 480;
// One mask pixel stands for a 4 by 4 block of the picture, so 640 by 480 gives a 160 by 120 mask.
// Both map sides have to stay multiples of this, or the division would drop the last columns or
// rows.
constexpr int kTerrainScale = 4;

struct MapLook {
    const char* root;
    int seed;
};

// Terrain numbers as the world's TERRAINS section names them.
enum Terrain { kMeadow, kWoodland, kMarsh, kCrags };

// Adds three waves of different length, so the sum lies between -3 and 3, and cuts it at
// thresholds. The crags test comes first, which leaves 0.4 to 1.3 for woodland. The seed shifts
// the first two waves but not the diagonal one. For seed 1 at (320, 240) the sum is about -0.98 -
// 0.13 - 0.22 = -1.33, below -1.2, so the point is marsh.
int TerrainAt(int x, int y, int seed) {
    double v = std::sin(x * 0.011 + seed) + std::cos(y * 0.017 + seed * 0.5) + std::sin((x + y) * 0.006);
    if (v > 1.3) return kCrags;
    if (v > 0.4) return kWoodland;
    if (v < -1.2) return kMarsh;
    return kMeadow;
}

std::uint8_t TerrainColour(int terrain, int noise) {
    // Noise of 120 to 129 leaves the base colour alone, and 10 more or less moves the three
    // channels together by 1. Noise 200 gives n = 8, so woodland becomes (38, 108, 48).
    int n = noise / 10 - 12;
    switch (terrain) {
        case kWoodland:
            return content::Index(30 + n, 100 + n, 40 + n);
        case kMarsh:
            return content::Index(70 + n, 90 + n, 80 + n);
        case kCrags:
            return content::Index(130 + n, 120 + n, 110 + n);
        default:
            return content::Index(110 + n, 170 + n, 80 + n);
    }
}

bool MakeMap(const std::string& maps, const MapLook& look) {
    CDIB picture;
    CDIB terrain;
    if (!picture.Create(kMapWidth, kMapHeight, 0, GamePalettePointer())) return false;
    if (!terrain.Create(kMapWidth / kTerrainScale, kMapHeight / kTerrainScale, 0, GamePalettePointer()))
        return false;
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x)
            picture.Row(y)[x] = TerrainColour(TerrainAt(x, y, look.seed), content::Noise(x, y, look.seed));
    // A mask pixel takes the terrain at the top-left of its block: mask (80, 60) holds that of
    // picture point (320, 240). The value is the Terrain number itself and not a colour, so it
    // must not go through content::Index.
    for (int y = 0; y < terrain.GetHeight(); ++y)
        for (int x = 0; x < terrain.GetWidth(); ++x)
            terrain.Row(y)[x] = std::uint8_t(TerrainAt(x * kTerrainScale, y * kTerrainScale, look.seed));
    // The mask is a BMP in spite of its .ter ending, because JPEG is lossy and would change the
    // terrain numbers.
    return picture.Save(maps + look.root + ".jpg", kDibFormatJpeg) == 1 &&
           terrain.Save(maps + look.root + ".ter", kDibFormatBmp) == 1;
}

constexpr int kObjectSide = 32;
// Object i sits at column i % 8, row i / 8. SaveObjects and MakeEvergreenMaps both work this out,
// and they have to agree or the records would point at the wrong pictures.
constexpr int kObjectColumns = 8;
constexpr int kObjectCount = 16;
constexpr int kSearchRadius = 200;

// The nearest meadow point (walkable for everybody) to the wished one.
void OnMeadow(int seed, int& x, int& y) {
    // Tries squares of growing half-side r round the wished point, starting with the point itself,
    // and takes the first hit in row order. Nearest thus means the smallest larger offset of the
    // two, with ties going to the upper and then the left point. If no point up to r = 198 fits, x
    // and y keep their wished values.
    for (int r = 0; r < kSearchRadius; r += 2)
        for (int dy = -r; dy <= r; dy += 2)
            for (int dx = -r; dx <= r; dx += 2) {
                const int px = x + dx, py = y + dy;
                // The margin of 8 keeps the arms of 6 pixels tested below inside the picture.
                if (px < 8 || py < 8 || px >= kMapWidth - 8 || py >= kMapHeight - 8) continue;
                bool open = true;
                // Tests a plus shape, five points along each axis from -6 to 6, instead of the
                // centre alone, so a spot close to another terrain is refused.
                for (int k = -6; k <= 6 && open; k += 3)
                    open = TerrainAt(px + k, py, seed) == kMeadow && TerrainAt(px, py + k, seed) == kMeadow;
                if (open) {
                    // x and y are the centre of the search as well as its result, so they must not
                    // change before the search is over.
                    x = px;
                    y = py;
                    return;
                }
            }
}

// The tables below fill this by position, so the field order matters. The ferry row reads: image
// 3, wished point (480, 380), kind kLinkToLink, target 0, group 3, theme 3, the three strings,
// then targetMap 2, weather 2, fx 2, token 21, campStyle 2. FillLinkFromPlan copies the fields by
// name and leaves x and y to SaveLinks.
struct LinkPlan {
    int image, x, y, kind, target, group, theme;
    const char* camp;
    const char* name;
    const char* music;
    int targetMap, weather, fx, token, campStyle;
};

bool SaveLinks(const std::string& path, int seed, std::initializer_list<LinkPlan> plans) {
    // The file holds a full table, in which a plan's place in the list becomes its link number.
    // Entries past the plans do not get the inUse mark that FillLinkFromPlan sets. A list may have
    // at most kMapLinks plans, since i indexes straight into the table.
    std::vector<MapLink> links(kMapLinks);
    int i = 0;
    for (const LinkPlan& p : plans) {
        MapLink& l = links[std::size_t(i++)];
        content::FillLinkFromPlan(l, p);
        l.x = p.x;
        l.y = p.y;
        // Moves the point in place, so the saved position can differ from the plan: the vale's
        // crossroads are wished at (320, 240), which is marsh. The search uses this map's seed and
        // takes no account of other links.
        OnMeadow(seed, l.x, l.y);
    }
    // The count has to be that of the whole table, unused entries included.
    return SaveMapLinks(path, links) == kMapLinks;
}

struct PlacementPlan {
    int monster, x, y, radius;
};

bool SavePlacements(const std::string& path, int seed, std::initializer_list<PlacementPlan> plans) {
    auto table = TheMonsterPlacements();
    // Blanks every slot first, so that the slots past the plans are saved empty and not with what
    // the table held before.
    std::fill(table.begin(), table.end(), MonsterPlacement{});
    int i = 0;
    for (const PlacementPlan& p : plans) {
        MonsterPlacement& m = table[std::size_t(i++)];
        m.monsterId = p.monster;
        m.x = p.x;
        m.y = p.y;
        OnMeadow(seed, m.x, m.y);
        m.radius = p.radius;
    }
    // No table is passed here, only the path, so filling and saving have to stay paired, one map
    // after the other.
    return SaveMonsterPlacements(path) == 1;
}

// Each object picture says what its link is: a signpost, a tree, a boat, a fire, a stall, a well...
// Index 0 is the picture's transparent colour.
struct Cell {
    // The drawing methods take coordinates inside the cell, 0 to 31, which left and top shift to
    // the cell's place in the sheet. The picture is borrowed and has to outlive the Cell.
    CDIB& dib;
    int left, top;
    void Dot(int x, int y, std::uint8_t colour) {
        // Clips to the cell, not to the whole sheet, so a shape that is too large loses its edge
        // instead of spilling into the neighbouring object.
        if (x >= 0 && y >= 0 && x < kObjectSide && y < kObjectSide) dib.Row(top + y)[left + x] = colour;
    }
    // The right and bottom edges are exclusive: Box(15, 6, 18, 30) fills columns 15 to 17 and rows
    // 6 to 29.
    void Box(int x0, int y0, int x1, int y1, std::uint8_t colour) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Dot(x, y, colour);
    }
    // An ellipse with its rim included, tested in whole numbers by multiplying the usual equation
    // by both squared radii. With radii 3 and 2 the limit is 36: offset (3, 0) gives 36 and is
    // drawn, (3, 1) gives 45 and is not.
    void Disc(int cx, int cy, int rx, int ry, std::uint8_t colour) {
        for (int y = cy - ry; y <= cy + ry; ++y)
            for (int x = cx - rx; x <= cx + rx; ++x)
                if ((x - cx) * (x - cx) * ry * ry + (y - cy) * (y - cy) * rx * rx <= rx * rx * ry * ry)
                    Dot(x, y, colour);
    }
    // A triangle standing on its base: apex (cx, top), base from cx - half to cx + half at bottom.
    void Peak(int cx, int y0, int half, int y1, std::uint8_t colour) {
        for (int y = y0; y < y1; ++y) {
            // The width starts at 0, and since row y1 itself is not drawn, the last row stays a
            // little short of half. The hall's roof, with half 15 over rows 3 to 13, ends at 15 *
            // 10 / 11 = 13 on each side.
            const int w = half * (y - y0) / std::max(1, y1 - y0);
            for (int x = cx - w; x <= cx + w; ++x) Dot(x, y, colour);
        }
    }
};

void DrawObject(CDIB& dib, int object, int left, int top) {
    using content::Index;
    Cell c{dib, left, top};
    const std::uint8_t wood = Index(120, 80, 40), dark = Index(70, 45, 20), stone = Index(150, 150, 140),
                       water = Index(60, 120, 220), leaf = Index(40, 150, 50), flame = Index(250, 140, 30),
                       glow = Index(255, 230, 90), white = Index(235, 235, 225), red = Index(190, 40, 30);
    // Within a case the shapes are drawn from left to right and later ones cover earlier ones. The
    // well relies on it: the smaller water disc over the stone disc is what leaves a ring. The
    // case numbers are the image numbers used in the link plans.
    switch (object) {
        case 0:  // crossroads: a signpost
            c.Box(15, 6, 18, 30, wood), c.Box(5, 8, 27, 13, dark), c.Box(8, 15, 26, 19, dark);
            break;
        case 1:  // glade: a tree
            c.Box(14, 18, 18, 30, wood), c.Disc(16, 12, 11, 10, leaf);
            break;
        case 2:  // trail: stepping stones to the edge of the map
            // The stones climb to the right, with centres (6, 26), (13, 20), (20, 14) and (27, 8);
            // the white peak then covers part of the last one.
            for (int k = 0; k < 4; ++k) c.Disc(6 + 7 * k, 26 - 6 * k, 3, 2, stone);
            c.Peak(27, 2, 4, 9, white);
            break;
        case 3:  // ferry: a boat on the water
            c.Disc(16, 25, 14, 4, water), c.Box(6, 18, 26, 23, wood), c.Box(15, 5, 17, 18, dark),
                c.Peak(19, 6, 6, 16, white);
            break;
        case 4:  // campfire: flames over logs
            c.Box(6, 25, 26, 29, dark), c.Peak(16, 6, 9, 25, flame), c.Peak(16, 13, 4, 25, glow);
            break;
        case 5:  // hall: a long house with a roof
            c.Peak(16, 3, 15, 14, red), c.Box(4, 14, 28, 30, wood), c.Box(13, 20, 19, 30, dark);
            break;
        case 6:  // stones: a ring of standing stones
            c.Box(4, 10, 9, 28, stone), c.Box(13, 6, 19, 28, stone), c.Box(23, 10, 28, 28, stone);
            break;
        case 7:  // bridge: an arch over water
            c.Box(0, 24, 32, 30, water), c.Box(2, 12, 30, 17, stone), c.Box(2, 17, 7, 26, stone),
                c.Box(25, 17, 30, 26, stone);
            break;
        case 8:  // hut: a market stall with an awning
            c.Box(4, 8, 28, 13, red), c.Box(4, 13, 28, 16, white), c.Box(6, 16, 9, 30, wood),
                c.Box(23, 16, 26, 30, wood), c.Box(6, 22, 26, 25, wood);
            break;
        case 9:  // well: a stone ring round water, under a roof
            c.Peak(16, 2, 12, 10, red), c.Box(6, 10, 8, 20, wood), c.Box(24, 10, 26, 20, wood),
                c.Disc(16, 24, 12, 6, stone), c.Disc(16, 24, 8, 3, water);
            break;
        case 10:  // shrine: a white pillar with a glow
            c.Disc(16, 8, 6, 6, glow), c.Box(12, 12, 20, 30, white);
            break;
        case 11:  // gate: two posts and a bar
            c.Box(4, 6, 9, 30, wood), c.Box(23, 6, 28, 30, wood), c.Box(4, 8, 28, 12, dark);
            break;
        case 12:  // stump
            c.Box(8, 14, 24, 28, wood), c.Disc(16, 14, 8, 3, Index(200, 160, 100));
            break;
        case 13:  // pool
            c.Disc(16, 18, 14, 9, water), c.Disc(12, 16, 4, 2, white);
            break;
        case 14:  // cairn: stones piled up
            c.Disc(16, 26, 12, 4, stone), c.Disc(16, 19, 9, 4, stone), c.Disc(16, 12, 6, 4, stone),
                c.Disc(16, 6, 3, 3, stone);
            break;
        default:  // lantern: a light on a pole
            c.Box(15, 10, 17, 30, dark), c.Disc(16, 9, 8, 8, glow), c.Disc(16, 9, 4, 4, flame);
            break;
    }
}

bool SaveObjects(const std::string& path) {
    // The order has to follow the cases of DrawObject, because the index ties a name to its
    // picture.
    static const char* names[kObjectCount] = {"crossroads", "glade",  "trail", "ferry",  "campfire", "hall",
                                              "stones",     "bridge", "hut",   "well",   "shrine",   "gate",
                                              "stump",      "pool",   "cairn", "lantern"};
    std::vector<ObjectImage> objects(kObjectImages);
    for (int i = 0; i < kObjectCount; ++i) {
        ObjectImage& o = objects[std::size_t(i)];
        o.inUse = 1;
        CopyFixedText(o.name, names[i]);
        const int x = (i % kObjectColumns) * kObjectSide, y = (i / kObjectColumns) * kObjectSide;
        // Right and bottom are one past the cell: object 10 gets {64, 32, 96, 64}.
        o.rect = {x, y, x + kObjectSide, y + kObjectSide};
    }
    return SaveObjectImages(path, objects) == kObjectImages;
}

// Every kind of link, a return, token and token-absence links, safe, placed, grouped and guarded
// monsters, themes, weather, effects, music and the four camp styles.
bool MakeLinksAndPlacements(const std::string& maps) {
    // The order of the rows sets the link numbers, so a new row belongs at the end unless the
    // targets are changed too. The six link files are attempted one after another even if an
    // earlier one failed; the results are checked together at the end.
    const bool vale = SaveLinks(
        maps + "vale.obl", 1,
        {
            {0, 320, 240, kLinkToNowhere, 0, 1, 1, "", "Greenhollow Crossroads", "", 0, 0, 0, 0, 0},
            {1, 180, 140, kLinkToScene, 1, 2, 1, "glade", "The Mossy Glade", "", 0, 0, 0, 0, 1},
            {2, 520, 120, kLinkToLink, 0, 0, 2, "", "Trail to the Deepwood", "#nochange", 1, 0, 0, 0, 2},
            {3, 480, 380, kLinkToLink, 0, 3, 3, "", "Reed Ferry to the Mire", "", 2, 2, 2, 21, 2},
            {4, 260, 330, kLinkToSharedScene, 10, -4, 6, "glade", "Old Campfire", "#silence", 0, 0, 0, 0, 3},
            {11, 100, 400, kLinkToLink, 0, 0, 1, "", "Gate to the Thornring", "", 3, 0, 0, 0, 0},
            {8, 280, 240, kLinkToScene, 20, 1, 1, "", "The Vale Market", "", 0, 0, 0, 0, 0},
            {9, 360, 300, kLinkToScene, 8, 1, 5, "", "The Greenhollow Well", "", 0, 0, 0, 0, 0},
            {15, 440, 330, kLinkToScene, 9, 1, 6, "", "The Lantern Fair", "", 0, 0, 0, 0, 0},
        });
    // The targetMap numbers follow the looks table, with vale 0, deepwood 1 and so on to barrows
    // 5. Links that stay on their map carry its own number. Return links hold 0 for both target
    // and targetMap wherever they lead, as in the practice map, whose way back is to the arena.
    // They come first in their maps, so they are link 0, the target that the kLinkToLink rows
    // give.
    const bool deepwood =
        SaveLinks(maps + "deepwood.obl", 2,
                  {
                      {2, 320, 240, kLinkReturn, 0, 1, 2, "", "Path back to the Vale", "", 0, 0, 0, 0, 0},
                      {5, 450, 200, kLinkToScene, 3, -6, 0, "antlerhall", "Hall of the Hollow Stag",
                       "#silence", 1, 7, 1, -51, 0},
                      {6, 150, 300, kLinkToScene, 1, 4, 8, "glade", "Standing Stones", "", 1, 4, 3, 50, 1},
                  });
    const bool mire =
        SaveLinks(maps + "mire.obl", 3,
                  {
                      {3, 320, 240, kLinkReturn, 0, 1, 3, "", "Ferry back to the Vale", "", 0, 0, 0, 0, 0},
                      {13, 200, 160, kLinkToScene, 2, 5, 2, "mirebank", "The Sunken Mire", "", 2, 3, 4, 0, 2},
                      {12, 460, 330, kLinkToNowhere, 0, 0, 5, "", "Drowned Stump", "", 2, 9, 5, 0, 1},
                  });
    // The fight grounds: the arena's fixed fight, a practice ring without rewards, and barrows
    // where conditions, resurrection and full heals fail.
    const bool arena = SaveLinks(
        maps + "arena.obl", 4,
        {
            {11, 320, 240, kLinkReturn, 0, 0, 1, "", "Gate back to the Vale", "", 0, 0, 0, 0, 0},
            {5, 300, 120, kLinkToScene, 6, 0, 1, "antlerhall", "The Thornring Arena", "", 3, 0, 0, 0, 1},
            {8, 160, 360, kLinkToLink, 0, 0, 1, "", "Bridge to the Practice Green", "", 4, 0, 0, 0, 0},
            {14, 500, 360, kLinkToLink, 0, 0, 2, "", "Cairn Path to the Barrows", "", 5, 0, 0, 0, 0},
        });
    const bool practice = SaveLinks(
        maps + "practice.obl", 5,
        {
            {8, 320, 240, kLinkReturn, 0, 0, 1, "", "Bridge back to the Thornring", "", 0, 0, 0, 0, 0},
            {1, 200, 200, kLinkToScene, 7, 0, 1, "glade", "The Practice Ring", "", 4, 0, 0, 0, 1},
        });
    const bool barrows =
        SaveLinks(maps + "barrows.obl", 6,
                  {
                      {14, 320, 240, kLinkReturn, 0, 0, 2, "", "Cairn Path back", "", 0, 0, 0, 0, 0},
                      {10, 420, 160, kLinkToNowhere, 0, 7, 2, "", "Barrow Mound", "", 5, 4, 0, 0, 2},
                  });
    // From here on the first failure skips the rest, so one failed link file means that no
    // placements or object records are written.
    return vale && deepwood && mire && arena && practice && barrows &&
           SavePlacements(maps + "arena.mon", 4, {{7, 200, 300, 32}, {1, 420, 200, 32}, {8, 520, 120, 48}}) &&
           SavePlacements(maps + "practice.mon", 5,
                          {{1, 150, 150, 32}, {7, 450, 350, 32}, {1, 500, 100, 32}}) &&
           SavePlacements(maps + "barrows.mon", 6,
                          {{10, 200, 200, 48}, {12, 450, 300, 48}, {13, 300, 400, 32}}) &&
           SavePlacements(maps + "vale.mon", 1, {{1, 200, 150, 32}, {2, 450, 300, 48}, {3, 560, 90, 64}}) &&
           SavePlacements(maps + "deepwood.mon", 2,
                          {{3, 250, 150, 64}, {4, 400, 330, 48}, {2, 100, 100, 32}}) &&
           SavePlacements(maps + "mire.mon", 3, {{6, 300, 300, 48}, {1, 150, 250, 32}, {4, 500, 150, 64}}) &&
           SaveObjects(maps + "objects.obr");
}

bool MakeEvergreenMaps(const std::string& gameDir) {
    // Comes first because the pictures below are created with GamePalettePointer.
    if (!content::EnsurePalette(gameDir)) return false;
    const std::string maps = gameDir + "/worlds/evergreen/maps/";
    const MapLook looks[] = {{"vale", 1},  {"deepwood", 2}, {"mire", 3},
                             {"arena", 4}, {"practice", 5}, {"barrows", 6}};
    for (const auto& look : looks)
        if (!MakeMap(maps, look)) return false;
    CDIB objects;
    // The size is 8 columns of 32 by 2 rows of 32, so it has to grow along with kObjectCount. The
    // fill of 0 is the transparent index, which leaves whatever DrawObject does not touch
    // see-through.
    if (!objects.Create(256, 64, 0, GamePalettePointer())) return false;
    for (int i = 0; i < kObjectCount; ++i)
        DrawObject(objects, i, (i % kObjectColumns) * kObjectSide, (i / kObjectColumns) * kObjectSide);
    return objects.Save(maps + "objects.bmp", kDibFormatBmp) == 1 && MakeLinksAndPlacements(maps);
}

}  // namespace

// Registers before main starts; main sorts by this name and prints it when the generator fails.
MORVANE_GENERATOR("evergreen maps", MakeEvergreenMaps);

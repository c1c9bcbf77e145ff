// Tiles, occupants, the seeded elevation map, standing tests, the path search and reach marking.
#include "minigames/tactics/tactics_rules.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "core/debug_log.h"
#include "image/game_palette.h"
#include "platform/game_random.h"

namespace {

// Decides where a piece may stand, walk and strike, and paints the answers into the overlay or the
// attack preview. Positions come from the army slots; RebuildOccupancy copies them into a byte map
// that the standing test reads, so it must run again after pieces move. One breadth-first search
// supplies the distances for both routes and markings. Throughout, x is the row and y the column,
// while Pixel takes the column first.
constexpr int kDirections = 4;
// The index is the direction code stored in paths and read by StepTile. The order also settles
// ties between equally short routes, so changing it changes the paths pieces take.
constexpr int kDx[kDirections] = {-1, 1, 0, 0};
constexpr int kDy[kDirections] = {0, 0, 1, -1};
constexpr int kUnreached = -1;

std::uint64_t g_standTests = 0;

TacticsMap& Map() {
    return Tactics().map;
}

// x is checked against the height and y against the width: a picture 40 wide and 30 high has x
// from 0 to 29 and y from 0 to 39.
bool OnBoard(int x, int y) {
    const TacticsMap& m = Map();
    if (!m.loaded || !m.picture.IsLoaded()) return false;
    return x >= 0 && y >= 0 && x < m.picture.GetHeight() && y < m.picture.GetWidth();
}

bool SquareBoard() {
    const TacticsMap& m = Map();
    return m.loaded && m.picture.IsLoaded() && m.picture.GetWidth() == m.picture.GetHeight() &&
           m.overlay.IsLoaded() && m.occupancy.IsLoaded() && m.attackPreview.IsLoaded() &&
           m.overlay.GetWidth() == m.picture.GetWidth();
}

// Callers reject a step when the height difference reaches the limit, so under a limit of 64 a
// rise of 63 passes and 64 does not. The air bit takes precedence over the attack limit.
int ElevationLimit(bool attackTrace, int mask) {
    if (mask & kTerrainAir) return kElevationLimitAir;
    return attackTrace ? kElevationLimitAttack : kElevationLimitMove;
}

// Distances by breadth-first search from (cx, cy) over tiles that pass the non-strict standing
// test, within a window of radius depth. The exhaustive depth-first search of the rules gives the
// same lengths, because it has no memory and so finds every shortest walk.
struct DistanceWindow {
    // The window is a square of side 2 * radius + 1 stored row by row. Radius 3 gives 49 cells
    // with the centre at index 24.
    int cx = 0, cy = 0, radius = 0, side = 0;
    std::vector<int> dist;
    int At(int x, int y) const {
        int dx = x - cx + radius, dy = y - cy + radius;
        // Without this test a dy outside the window would land in a neighbouring row of the array.
        if (dx < 0 || dy < 0 || dx >= side || dy >= side) return kUnreached;
        return dist[std::size_t(dx * side + dy)];
    }
};

DistanceWindow Distances(const TacticsPiece& piece, int cx, int cy, int depth, bool attackTrace, int mask) {
    DistanceWindow w;
    w.cx = cx;
    w.cy = cy;
    w.radius = depth;
    w.side = 2 * depth + 1;
    w.dist.assign(std::size_t(w.side * w.side), kUnreached);
    // If the centre itself fails, every tile stays unreached, and callers find no path and mark
    // nothing.
    if (!CanStandOnTile(piece, mask, cx, cy, attackTrace, false)) return w;
    int limit = ElevationLimit(attackTrace, mask);
    std::deque<std::pair<int, int>> queue;
    w.dist[std::size_t(depth * w.side + depth)] = 0;
    queue.emplace_back(cx, cy);
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        int d = w.At(x, y);
        if (d >= depth) continue;
        int e = GetTileElevation(x, y);
        for (int k = 0; k < kDirections; ++k) {
            int nx = x + kDx[k], ny = y + kDy[k];
            int ix = nx - cx + depth, iy = ny - cy + depth;
            if (ix < 0 || iy < 0 || ix >= w.side || iy >= w.side) continue;
            int& slot = w.dist[std::size_t(ix * w.side + iy)];
            // Each tile is numbered when it is queued, so it enters the queue at most once, and
            // its first number is the shortest distance.
            if (slot != kUnreached) continue;
            if (std::abs(GetTileElevation(nx, ny) - e) >= limit) continue;
            // The non-strict test lets a walk pass through the owner's other pieces. Callers apply
            // the strict test to the tile where it ends.
            if (!CanStandOnTile(piece, mask, nx, ny, attackTrace, false)) continue;
            slot = d + 1;
            queue.emplace_back(nx, ny);
        }
    }
    return w;
}

}  // namespace

bool BoardIsSquare() {
    return SquareBoard();
}

int GetTileType(int x, int y) {
    if (!OnBoard(x, y)) return 0;
    return Map().picture.Pixel(y, x);
}

// A tile type without an entry has no flags, so no terrain mask can match it and nothing can stand
// there.
int GetTileFlags(int x, int y) {
    const TacticsTile* t = TileType(GetTileType(x, y));
    return t ? t->flags : 0;
}

// The bitmap stores palette indexes, and the height is the red part of the colour. Index 0, a
// missing map and tiles outside the bitmap all count as height 0.
int GetTileElevation(int x, int y) {
    const TacticsMap& m = Map();
    if (!m.elevationValid || !OnBoard(x, y) || !m.elevation.IsLoaded()) return 0;
    if (y >= m.elevation.GetWidth() || x >= m.elevation.GetHeight()) return 0;
    std::uint8_t v = m.elevation.Pixel(y, x);
    if (v == 0) return 0;
    return m.elevation.Colours()[v].red;
}

// The byte holds the slot in its upper four bits and the piece in its lower four: 0x25 is piece 5
// of slot 2. *index is written only when a piece is found.
int GetTileOccupant(int x, int y, int* index) {
    if (!SquareBoard() || !OnBoard(x, y)) return -1;
    std::uint8_t v = Map().occupancy.Pixel(y, x);
    if (v == kEmptyOccupancy) return -1;
    int slot = v >> 4, piece = v & 15;
    if (slot >= kTacticsSlots || piece >= kArmyPieces) return -1;
    if (index) *index = piece;
    return slot;
}

// Stores each piece's own index field, which readers use to look it up in the slot's array, so
// that field must match its position there.
void RebuildOccupancy() {
    if (!SquareBoard()) return;
    TacticsMap& m = Map();
    m.occupancy.Fill(kEmptyOccupancy);
    for (int s = 0; s < kTacticsSlots; ++s) {
        const ArmySlot& a = Battle().slots[s];
        if (a.serial == 0) continue;
        for (const TacticsPiece& p : a.pieces)
            if (p.inUse && OnBoard(p.x, p.y)) m.occupancy.Row(p.x)[p.y] = std::uint8_t(s * 16 + p.index);
    }
}

// A random walk raises each tile it visits by one, wrapping at the edges. The same seed, roughness
// and size give the same heights, as long as the number and order of random draws stay unchanged.
void MakeRandomElevationMap(int seed, int roughness) {
    TacticsMap& m = Map();
    if (!m.picture.IsLoaded() || !m.elevation.IsLoaded()) return;
    int rows = m.elevation.GetHeight(), columns = m.elevation.GetWidth();
    char line[160];
    std::snprintf(line, sizeof line,
                  "MVN Tactics making random elevation map from seed %d, roughness %d (%d x %d)", seed,
                  roughness, columns, rows);
    PrintToLog(line);
    platform::GameRandom& rng = platform::GameRand();
    // The generator is shared with other code, so a value drawn beforehand reseeds it at the end.
    // Otherwise everything after this call would follow from the map seed.
    int saved = rng.Next();
    rng.Seed(std::uint32_t(seed));
    m.elevation.Fill(0);
    // Roughness is the average number of visits per tile: 10 on a 40 by 40 board makes 16000
    // steps. The product is 64-bit to avoid overflow.
    std::int64_t steps = std::int64_t(roughness) * rows * columns;
    int x = (rng.Next() >> 4) % rows;
    int y = (rng.Next() >> 4) % columns;
    for (std::int64_t i = 0; i < steps; ++i) {
        std::uint8_t& v = m.elevation.Row(x)[y];
        // Stops at 255, since one more visit would wrap the highest peak to 0.
        if (v != 255) ++v;
        switch ((rng.Next() >> 5) & 3) {
            case 0:
                x = (x + 1) % rows;
                break;
            case 1:
                y = (y + 1) % columns;
                break;
            case 2:
                // Adding rows - 1 steps back without going negative: with 40 rows, 0 becomes 39.
                x = (x + rows - 1) % rows;
                break;
            default:
                y = (y + columns - 1) % columns;
                break;
        }
    }
    std::uint8_t grey[256];
    // The counts become indexes of the nearest greys, because GetTileElevation reads heights
    // through the palette. This has to wait until the walk is over, as it needs plain counts.
    for (int v = 0; v < 256; ++v) grey[v] = std::uint8_t(NearestPaletteIndex(platform::Rgb(v, v, v)));
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* row = m.elevation.Row(r);
        for (int c = 0; c < columns; ++c) row[c] = grey[row[c]];
    }
    rng.Seed(std::uint32_t(saved));
}

// Another owner's piece blocks the tile. A piece of the same owner blocks only in strict mode, and
// the moving piece never blocks itself. After that, one terrain bit shared by mask and tile is
// enough: mask 5 fits a tile with flag 4.
int CanStandOnTile(const TacticsPiece& piece, int mask, int x, int y, bool ignoreOccupants, bool strict) {
    ++g_standTests;
    if (!OnBoard(x, y)) return 0;
    if (!ignoreOccupants) {
        int index = 0;
        int slot = GetTileOccupant(x, y, &index);
        if (slot >= 0) {
            const TacticsPiece& other = Battle().slots[slot].pieces[index];
            if (other.owner != piece.owner) return 0;
            if (other.index != piece.index && strict) return 0;
        }
    }
    return (mask & GetTileFlags(x, y)) != 0 ? 1 : 0;
}

std::uint64_t StandTests() {
    return g_standTests;
}

void StepTile(int code, int& x, int& y) {
    if (code >= 0 && code < kDirections) {
        x += kDx[code];
        y += kDy[code];
    }
}

// Returns the number of steps and fills path when it is not null. The target must pass the strict
// test, while the start may be occupied by the piece itself.
int FindTacticsPath(const TacticsPiece& piece, int fromX, int fromY, int toX, int toY, int depth,
                    std::uint8_t* path, bool attackTrace, int mask) {
    if (!CanStandOnTile(piece, mask, toX, toY, attackTrace, true)) return -1;
    if (!CanStandOnTile(piece, mask, fromX, fromY, attackTrace, false)) return -1;
    if (fromX == toX && fromY == toY) return 0;
    if (depth < 1) return -1;
    // Longer searches are cut to 99 steps so that the codes fit a buffer of kPathBufferSize.
    if (depth > kPathBufferSize - 1) depth = kPathBufferSize - 1;
    // Searched from the target, so each tile's number is its distance to the target: the walk then
    // takes, at every tile, the lowest direction code that brings it one step nearer.
    DistanceWindow w = Distances(piece, toX, toY, depth, attackTrace, mask);
    int steps = w.At(fromX, fromY);
    if (steps < 0 || steps > depth) return -1;
    int x = fromX, y = fromY;
    int limit = ElevationLimit(attackTrace, mask);
    for (int i = 0; i < steps; ++i) {
        int e = GetTileElevation(x, y);
        for (int k = 0; k < kDirections; ++k) {
            int nx = x + kDx[k], ny = y + kDy[k];
            // With 3 steps in all, the walk looks for neighbours at distance 2, then 1, then 0.
            if (w.At(nx, ny) != steps - i - 1) continue;
            // A neighbour with the right number may lie across a cliff, having been reached by
            // another way, so the height limit is checked again.
            if (std::abs(GetTileElevation(nx, ny) - e) >= limit) continue;
            if (path) path[i] = std::uint8_t(k);
            x = nx;
            y = ny;
            break;
        }
    }
    return steps;
}

std::uint8_t OverlayAt(int x, int y) {
    if (!SquareBoard() || !OnBoard(x, y)) return 0;
    return Map().overlay.Pixel(y, x);
}

void SetOverlay(int x, int y, std::uint8_t value) {
    if (SquareBoard() && OnBoard(x, y)) Map().overlay.Row(x)[y] = value;
}

void ClearOverlay() {
    if (Map().overlay.IsLoaded()) Map().overlay.Fill(0);
}

namespace {

// A type without a weapon entry may trace its attacks over all terrain.
int AttackMask(const TacticsPieceType& t) {
    const TacticsWeapon* w = Weapon(t.weapon);
    return w ? w->pathMask : kAllTerrain;
}

// Marks with kOverlayAttack (or into the preview) every tile the piece could attack from (x, y).
void MarkAttacks(const TacticsPiece& p, const TacticsPieceType& t, int x, int y, CDIB& target) {
    int r = t.range;
    // An attack trace ignores occupants, so pieces in between do not stop it; terrain and height
    // still do.
    DistanceWindow w = Distances(p, x, y, r, true, AttackMask(t));
    for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy) {
            int tx = x + dx, ty = y + dy;
            if (!OnBoard(tx, ty)) continue;
            // The minimum range is measured as a square while the maximum counts steps. A minimum
            // of 2 rules out all eight neighbours, even the diagonal ones two steps away.
            if (std::max(std::abs(dx), std::abs(dy)) < t.minRange) continue;
            int d = w.At(tx, ty);
            if (d >= 1 && CanStandOnTile(p, AttackMask(t), tx, ty, true, true))
                target.Row(tx)[ty] = kOverlayAttack;
        }
}

}  // namespace

// Old marks are removed and the occupancy refreshed before the arguments are checked, so an
// invalid slot or index simply clears the overlay.
void MarkReachableTiles(int slot, int index, bool attack) {
    ClearOverlay();
    RebuildOccupancy();
    if (slot < 0 || slot >= kTacticsSlots || index < 0 || index >= kArmyPieces || !SquareBoard()) return;
    const TacticsPiece& p = Battle().slots[slot].pieces[index];
    const TacticsPieceType* t = PieceType(p.type);
    if (!p.inUse || !t || !OnBoard(p.x, p.y)) return;
    CDIB& overlay = Map().overlay;
    if (attack) {
        MarkAttacks(p, *t, p.x, p.y, overlay);
    } else {
        int r = t->move;
        DistanceWindow w = Distances(p, p.x, p.y, r, false, t->moveMask);
        for (int dx = -r; dx <= r; ++dx)
            for (int dy = -r; dy <= r; ++dy) {
                int tx = p.x + dx, ty = p.y + dy;
                if (!OnBoard(tx, ty)) continue;
                int d = w.At(tx, ty);
                // The search may cross the owner's pieces, but the strict test leaves their tiles
                // unmarked because the move cannot end there.
                if (d > 0 && CanStandOnTile(p, t->moveMask, tx, ty, false, true))
                    overlay.Row(tx)[ty] = kOverlayMove;
            }
    }
    overlay.Row(p.x)[p.y] = kOverlayOwnTile;
}

// Shows what the piece could attack after moving to (x, y). The work is done on a copy, so the
// real piece stays put, and the preview is emptied first so that a failed lookup leaves no old
// marks.
void MarkAttackPreview(std::uint32_t serial, int index, int x, int y) {
    if (!SquareBoard()) return;
    CDIB& preview = Map().attackPreview;
    preview.Fill(0);
    const TacticsPiece* p = SerialPiece(serial, index);
    if (!p || !p->inUse || !OnBoard(x, y)) return;
    const TacticsPieceType* t = PieceType(p->type);
    if (!t) return;
    TacticsPiece moved = *p;
    moved.x = x;
    moved.y = y;
    MarkAttacks(moved, *t, x, y, preview);
}

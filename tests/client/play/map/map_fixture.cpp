/*
 * Builds the world that the map tests run in and takes it down again. Most of the game's state is
 * global and outlives a test, so the constructor puts the walk, link, view and table state back to
 * defaults before it opens an empty map of 64 x 64 cells. Packets and frame messages go through
 * two taps into the fixture's vectors, where tests count them. Tests then shape the terrain with
 * UseGrid or SetCell and move time with Advance.
 */
#include "map_fixture.h"

#include <fstream>

#include "hero/hero_table.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"
#include "play/map/map_links.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "play/map/map_walk.h"
#include "play/play_rules.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace map_test {

std::vector<std::string> ReadGrid(const std::string& name) {
    std::ifstream in(test_support::TestDataDir() + "/map/" + name);
    std::vector<std::string> rows;
    // Empty lines are dropped, so one in the middle of a grid file would move the rows below it
    // up.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) rows.push_back(line);
    return rows;
}

// The variable takes its value from configDir, which must exist first; that holds because the
// header declares configDir before config.
MapTest::MapTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    // Starting far above 0 keeps time stamps apart from 0, which huntStart uses for no hunt.
    platform::null_backend::UseVirtualClock(500000);
    platform::fs::SetCurrentFolder(programDir.Path());
    frame = std::make_unique<CMainFrame>();
    SetPlayerSerial(kMe);
    Hero& me = *LocalHero();
    me.state = kHeroPresent;
    me.serial = kMe;
    me.hitPoints = 10;
    CopyFixedText(me.name, "Ysolde");
    ThePeerSession().phase = 3;
    SetSessionPhase(3);
    SetCurrentWorldName("vale");
    StoreOption(kOptionAutoWayPoints, 1);
    platform::GameRand().Seed(1);
    TheWalkState() = WalkState{};
    TheLinkState() = LinkState{};
    TheMapView() = MapViewState{};
    TheMapTickFlags() = MapTickFlags{};
    std::fill(TheMapLinks().begin(), TheMapLinks().end(), MapLink{});
    std::fill(TheObjectImages().begin(), TheObjectImages().end(), ObjectImage{});
    std::fill(TheMonsterPlacements().begin(), TheMonsterPlacements().end(), MonsterPlacement{});
    MonsterPlacementsLoaded() = false;
    PlacementsInUse() = 0;
    PacketSendTap() = [this](const SentPacketView& v) { sent.emplace_back(v.line); };
    MapFrameMessageTap() = [this](std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
        messages.push_back({m, w, l});
    };
    UseOpenMap(64, 64);
}

MapTest::~MapTest() {
    // Both taps capture this fixture. Left in place, a later packet or message would write into
    // vectors that no longer exist, so they go before the frame is destroyed.
    PacketSendTap() = nullptr;
    MapFrameMessageTap() = nullptr;
    TheWorldPictures().terrainMask.Free();
    TheWorldState().mapWidth = TheWorldState().mapHeight = 0;
    SetCurrentWorldName("");
    frame.reset();
    SetPlayerSerial(0);
}

void MapTest::UseOpenMap(int cellsWide, int cellsHigh) {
    WorldState& w = TheWorldState();
    // A cell is 4 map units wide: 64 cells make a map of 256 units, while the mask keeps one byte
    // per cell.
    w.mapWidth = cellsWide * 4;
    w.mapHeight = cellsHigh * 4;
    w.mapNumber = 1;
    TheWorldPictures().terrainMask.Create(cellsWide, cellsHigh, 0, nullptr);
}

void MapTest::UseGrid(const std::vector<std::string>& rows) {
    ASSERT_FALSE(rows.empty());
    // The first row sets the width, so no later row may be longer, or SetCell would write past the
    // mask's row. A shorter row leaves terrain 0 at its end.
    UseOpenMap(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[std::size_t(y)].size()); ++x) {
            const char c = rows[std::size_t(y)][std::size_t(x)];
            SetCell(x, y, c == '#' ? 1 : (c >= '0' && c <= '9') ? c - '0' : 0);
        }
}

// Takes cells, not map units, and does not check them: cell (27, 25) covers units 108 to 111 by
// 100 to 103.
void MapTest::SetCell(int cx, int cy, int terrain) {
    TheWorldPictures().terrainMask.Row(cy)[cx] = std::uint8_t(terrain);
}

Hero& MapTest::Me() {
    return *LocalHero();
}

// Sets just the state and the serial; a test that needs a map, a position or a hosted scene must
// fill them in itself.
Hero& MapTest::Other(int slot, std::uint32_t serial) {
    Hero& h = HeroTable()[slot];
    h.state = kHeroPresent;
    h.serial = serial;
    return h;
}

int MapTest::CountSent(char kind) const {
    int n = 0;
    // The size is tested first because the letter sits at index 13, so a line needs at least 14
    // characters.
    for (const std::string& line : sent)
        if (line.size() > 13 && line[3] == 'V' && line[13] == kind) ++n;
    return n;
}

void MapTest::Advance(std::uint32_t ms) {
    platform::null_backend::AdvanceTime(ms);
}

}  // namespace map_test

#pragma once
// The world map's shared state: camera and view origin, hover and join targets, the link and
// encounter working state, the hunt, and the editor's selections.

#include <cstdint>

inline constexpr int kScreenPixelsPerUnit = 4;
inline constexpr int kNewPlacementRadius = 64;

struct MapViewState {
    int camX = 0;  // map units
    int camY = 0;
    int left = 0;  // view origin, map units
    int top = 0;
    bool mapShown = false;
    int hoveredSlot = -1;
    std::uint32_t joinTarget = 0;    // the host the player clicked on
    std::uint32_t attackTarget = 0;  // the player attacked in a player-killer attack
    int frameCounter = 0;
    bool terrainOverlay = false;
    bool monsterOverlay = false;
    int lastMouseX = -1000;  // client pixels
    int lastMouseY = -1000;
};
MapViewState& TheMapView();

struct LinkState {
    int nearestLink = -1;
    int nearestCampStyle = 0;
    int linkUnderfoot = -1;
    bool encounterLatch = false;  // the link latch is TheMapTickFlags().arrivalArmed
    bool noMonsters = false;
    std::uint32_t lastWalkingEncounter = 0;
    std::uint32_t lastHuntEncounter = 0;
    bool walkingEncounterSeen = false;  // before the first one the gap counts as passed
    bool huntEncounterSeen = false;
    std::uint32_t huntStart = 0;  // 0: no hunt runs
    int huntsSinceEncounter = 0;
};
LinkState& TheLinkState();

struct MapEditorState {
    int selectedLink = -1;
    int currentObject = -1;
    bool newLink = false;
    int dragOffsetX = 0;
    int dragOffsetY = 0;
    int currentPlacement = -1;
    int currentMonster = -1;
    int placementRadius = kNewPlacementRadius;
    int brushTerrain = 0;
    bool terrainChanged = false;
    bool placementsChanged = false;
    int objectZoom = 4;
    const char* statusLine = "";
};
MapEditorState& TheMapEditor();

// Sets the view origin from the camera and a client size (pixels).
void UpdateViewOrigin(int clientWidth, int clientHeight);

/*
 * Holds the map's shared state in objects built on first use, and derives the view origin from the
 * camera.
 */
#include "play/map/map_state.h"

MapViewState& TheMapView() {
    static MapViewState state;
    return state;
}
LinkState& TheLinkState() {
    static LinkState state;
    return state;
}
MapEditorState& TheMapEditor() {
    static MapEditorState state;
    return state;
}

void UpdateViewOrigin(int clientWidth, int clientHeight) {
    MapViewState& v = TheMapView();
    // 800 pixels show 200 units, so camX 1000 gives left 900.
    v.left = v.camX - (clientWidth / kScreenPixelsPerUnit) / 2;
    v.top = v.camY - (clientHeight / kScreenPixelsPerUnit) / 2;
}

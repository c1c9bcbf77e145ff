#pragma once
// The camera over the scene's panorama: where it looks, how it follows the own actor and the
// fight, and which part of the picture the view shows.

#include <cstdint>

struct Actor;

inline constexpr int kVisibleSpan = 360;
// A target set by hand holds this long before the camera follows the actors again.
inline constexpr std::uint32_t kManualPanHoldMs = 7000;

struct CameraState {
    int leftEdge = 0;              // of the visible part, panorama units
    std::uint32_t manualTick = 0;  // 0 none
};
CameraState& TheCameraState();

int GetCameraPosition();
void SetCameraTarget(int x);
void PanCameraToActor(const Actor& actor);
void ClearManualPan();
void CameraStep();

// The part of the picture the view shows.
struct PanoramaView {
    int offset = 0;    // picture pixels
    int width = 0;     // picture pixels
    int leftEdge = 0;  // panorama units
};
// Nothing to show for a picture without width.
PanoramaView ComputePanoramaView(int pictureWidth, int span, int cameraPosition);

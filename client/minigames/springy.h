#pragma once
// The springy toys: soft bodies of point masses and springs that fall and bounce inside the scene
// view, loaded from a profile file and drawn over the scene picture. One fixed block, nothing
// allocated, nothing saved or sent.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {
class DeviceContext;
struct Rect;
}  // namespace platform

inline constexpr int kSpringyMaxObjects = 100;
inline constexpr int kSpringyMaxMasses = 100;
inline constexpr int kSpringyMaxSprings = 100;

struct SpringyMass {
    double x, y;
    double vx, vy;
    double ax, ay;
    double mass;
    double radius;
    std::int32_t screenX, screenY, screenRadius;
};

struct SpringySpring {
    std::int32_t massA, massB;
    double springiness;
    double restLength;
    double force;
};

struct SpringyObject {
    SpringyMass masses[kSpringyMaxMasses];
    SpringySpring springs[kSpringyMaxSprings];
    std::int32_t numMasses;
    std::int32_t numSprings;
};

struct SpringyState {
    SpringyObject objects[kSpringyMaxObjects];
    std::int32_t numObjects;
    double worldWidth;
    double gravity;
    double springiness;
    double elasticity;
    double stepSeconds;
    std::int32_t running;
    std::int32_t viewLeft, viewTop, viewRight, viewBottom;
    double viewHeight;
    double leftWall, rightWall;
    double floor, ceiling;
    double pixelsPerUnit;
};

// The simulation's block and its loaded flag (read by tests and the benchmark).
const SpringyState& TheSpringyState();
bool IsSpringyLoaded();

// Clears what is loaded, then loads the file; a missing file loads nothing but still counts as loaded.
void StartSpringy(std::string_view iniPath);
void SetSpringyRunning(int running);
// n steps of every object once loaded, running and shown at least once.
void StepSpringy(int steps);
// Whether StepSpringy would move anything.
bool IsSpringyStepping();
// Fits the world to the rectangle (on a size change) and draws every object.
void DrawSpringy(platform::DeviceContext& dc, const platform::Rect& paintRect);
void ClearSpringy();

// The chat command: the file is resolved in the current world's folder, loaded and started.
void RunSpringyCommand(std::string_view fileName);

// Field n of a comma-separated profile value, cut at the next comma and to bufferLength - 1
// characters; its length, or 0 with an empty buffer when the key or the field is missing.
std::size_t ReadProfileField(std::string_view file, std::string_view section, std::string_view key, int field,
                             char* buffer, std::size_t bufferLength);
double ReadProfileFieldDouble(std::string_view file, std::string_view section, std::string_view key,
                              int field, double defaultValue);
int ReadProfileFieldInt(std::string_view file, std::string_view section, std::string_view key, int field,
                        int defaultValue);
double PointDistance(double x1, double y1, double x2, double y2);

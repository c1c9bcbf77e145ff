/*
 * Simulates toys made of masses joined by springs, loaded from an ini file and bounced inside a
 * box. One global state holds the settings, the objects and the view, so there is one set of toys
 * at a time. StartSpringy clears and loads it, DrawSpringy fits the view to the window and draws,
 * and StepSpringy moves the objects on. Drawing has to come before stepping, because the box's
 * ceiling is taken from the window's shape and steps are ignored until that is known.
 */
#include "minigames/springy.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/device_context.h"
#include "platform/profile.h"
#include "world/art_path.h"
#include "world/world_state.h"

namespace {

constexpr std::size_t kValueBufferLength = 999;
constexpr std::size_t kFieldBufferLength = 99;
constexpr double kEarthGravity = 9.8;
// Multiplies the relative stretch, so a spring 10 percent too long pulls with 500 at springiness
// 1, whatever its length.
constexpr double kSpringStrength = 5000.0;
constexpr double kDegreesToRadians = 0.01745327777777778;  // 3.14159 / 180, as the toys were tuned
constexpr int kSpringPenWidth = 4;
constexpr platform::Colour kSpringColour = platform::Rgb(0, 255, 0);
constexpr platform::Colour kMassColour = platform::Rgb(255, 0, 0);
// Screen coordinates stay within a few views of any real one, so a body flung far off (a huge
// radius, an infinity) never asks for lines and discs millions of pixels long.
constexpr double kMaxScreenCoordinate = 1 << 14;

// Used where a field is missing or blank in the file. A mass with no entry therefore weighs 1 and
// sits at its object's position with radius 0.
struct Defaults {
    static constexpr double kWidth = 100;
    static constexpr double kGravity = 1;
    static constexpr double kStepSeconds = 0.1;
    static constexpr double kSpringiness = 1;
    static constexpr double kElasticity = 1;
    static constexpr double kPosY = 50;
    static constexpr double kScale = 1;
    static constexpr double kMass = 1;
};

SpringyState gState;
// Each object as loaded, so one whose numbers blew up can start over.
SpringyObject gLoadedObjects[kSpringyMaxObjects];
bool gLoaded = false;

// Clearing by bytes is right only while these structs hold plain numbers. The zeros matter: they
// leave the floor at y = 0, the toys paused and the view unknown.
void ZeroBlock() {
    std::memset(&gState, 0, sizeof gState);
    std::memset(gLoadedObjects, 0, sizeof gLoadedObjects);
}

// The upper limit itself is allowed, which suits a count but is one too many for an index;
// IsLoadedMass catches that for springs.
int ClampCount(int n, int most) {
    return n < 0 ? 0 : (n > most ? most : n);
}

std::string ObjectSection(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "Object%d", index);
    return name;
}

std::string NumberedKey(const char* stem, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", stem, index);
    return name;
}

// The divisor of a spring's pull: a massless or negative mass would fling the body away.
double EffectiveMass(double mass) {
    return mass > 0 ? mass : 1.0;
}

bool IsLoadedMass(const SpringyObject& object, int index) {
    return index >= 0 && index < object.numMasses;
}

// Builds one object in a fixed order: scale each point, rotate it about the object's own origin,
// then move it to pos. Masses must be placed before springs, since rest lengths are measured
// between them.
void LoadSpringyObject(const std::string& file, int index, SpringyObject& object) {
    const std::string section = ObjectSection(index);
    const double posX = ReadProfileFieldDouble(file, section, "pos", 0, 0);
    const double posY = ReadProfileFieldDouble(file, section, "pos", 1, Defaults::kPosY);
    const double velX = ReadProfileFieldDouble(file, section, "vel", 0, 0);
    const double velY = ReadProfileFieldDouble(file, section, "vel", 1, 0);
    const double scale = ReadProfileFieldDouble(file, section, "scale", 0, Defaults::kScale);
    const double rotation = ReadProfileFieldDouble(file, section, "rotation", 0, 0);
    // An unturned object skips the rotation and keeps its coordinates exactly as scaled.
    const bool turned = rotation != 0;
    const double c = turned ? std::cos(rotation * kDegreesToRadians) : 1;
    const double s = turned ? std::sin(rotation * kDegreesToRadians) : 0;

    object.numMasses = ClampCount(ReadProfileFieldInt(file, section, "numMasses", 0, 0), kSpringyMaxMasses);
    for (int i = 0; i < object.numMasses; ++i) {
        const std::string key = NumberedKey("mass", i);
        SpringyMass& m = object.masses[i];
        m.mass = ReadProfileFieldDouble(file, section, key, 0, Defaults::kMass);
        double x = ReadProfileFieldDouble(file, section, key, 1, 0) * scale;
        double y = ReadProfileFieldDouble(file, section, key, 2, 0) * scale;
        // The entry reads mass, x, y, radius. The radius grows with the scale but the mass does
        // not.
        m.radius = ReadProfileFieldDouble(file, section, key, 3, 0) * scale;
        if (turned) {
            // The old x is needed for the new y, so the result waits in turnedX. At 90 degrees,
            // (10, 0) becomes (0, 10), to within rounding.
            const double turnedX = x * c - y * s;
            y = x * s + y * c;
            x = turnedX;
        }
        m.x = x + posX;
        m.y = y + posY;
        m.vx = velX;
        m.vy = velY;
        m.ax = 0;
        m.ay = 0;
    }

    object.numSprings =
        ClampCount(ReadProfileFieldInt(file, section, "numSprings", 0, 0), kSpringyMaxSprings);
    for (int j = 0; j < object.numSprings; ++j) {
        const std::string key = NumberedKey("spring", j);
        SpringySpring& spring = object.springs[j];
        spring.massA = ClampCount(ReadProfileFieldInt(file, section, key, 0, 0), kSpringyMaxMasses);
        spring.massB = ClampCount(ReadProfileFieldInt(file, section, key, 1, 0), kSpringyMaxMasses);
        spring.springiness = gState.springiness;
        // An end past the object's masses names nothing: such a spring stays slack for good.
        if (IsLoadedMass(object, spring.massA) && IsLoadedMass(object, spring.massB)) {
            const SpringyMass& a = object.masses[spring.massA];
            const SpringyMass& b = object.masses[spring.massB];
            // The distance as placed becomes the length at rest, so an object starts without
            // tension.
            spring.restLength = PointDistance(a.x, a.y, b.x, b.y);
        }
    }
}

// The general settings come first because each spring copies the springiness as its object is
// loaded.
void LoadSpringyFile(const std::string& file) {
    gState.worldWidth = ReadProfileFieldDouble(file, "General", "width", 0, Defaults::kWidth);
    gState.gravity = ReadProfileFieldDouble(file, "General", "gravity", 0, Defaults::kGravity);
    gState.stepSeconds = ReadProfileFieldDouble(file, "General", "stepSeconds", 0, Defaults::kStepSeconds);
    gState.springiness = ReadProfileFieldDouble(file, "General", "springiness", 0, Defaults::kSpringiness);
    gState.elasticity = ReadProfileFieldDouble(file, "General", "elasticity", 0, Defaults::kElasticity);
    gState.numObjects =
        ClampCount(ReadProfileFieldInt(file, "General", "numObjects", 0, 0), kSpringyMaxObjects);
    for (int i = 0; i < gState.numObjects; ++i) {
        LoadSpringyObject(file, i, gState.objects[i]);
        // This copy is what StepSpringyObject returns to when the numbers stop being finite.
        gLoadedObjects[i] = gState.objects[i];
    }
    // The box is centred on x = 0: a width of 100 puts the walls at -50 and 50.
    gState.leftWall = -gState.worldWidth * 0.5;
    gState.rightWall = gState.worldWidth * 0.5;
}

bool IsFiniteObject(const SpringyObject& object) {
    for (int i = 0; i < object.numMasses; ++i) {
        const SpringyMass& m = object.masses[i];
        if (!std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(m.vx) || !std::isfinite(m.vy))
            return false;
    }
    return true;
}

// Advances one object in four passes: gravity, spring pulls, motion, walls. The pulls are summed
// for all springs before a mass moves, so the order of springs and masses in the file doesn't
// decide who sees old positions.
void StepSpringyObject(SpringyObject& object, const SpringyObject& loaded, int steps) {
    for (int i = 0; i < object.numMasses; ++i) {
        object.masses[i].ax = 0;
        // World y grows upwards, so gravity is negative. It is set as an acceleration and so acts
        // alike on light and heavy masses.
        object.masses[i].ay = -kEarthGravity * gState.gravity;
    }
    for (int j = 0; j < object.numSprings; ++j) {
        SpringySpring& spring = object.springs[j];
        // Written as a negation so that a rest length that is not a number is skipped along with
        // zero, which would divide by zero below.
        if (!(spring.restLength > 0)) continue;
        if (!IsLoadedMass(object, spring.massA) || !IsLoadedMass(object, spring.massB)) continue;
        SpringyMass& a = object.masses[spring.massA];
        SpringyMass& b = object.masses[spring.massB];
        const double dx = a.x - b.x;
        const double dy = a.y - b.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        spring.force =
            (length - spring.restLength) / spring.restLength * spring.springiness * kSpringStrength;
        // Ends that meet give no direction to pull in.
        if (length == 0) continue;
        const double fx = dx / length * spring.force;
        const double fy = dy / length * spring.force;
        // The vector runs from b to a, so a stretched spring, with positive force, draws a towards
        // b and b towards a; a squeezed one pushes them apart.
        a.ax -= fx / EffectiveMass(a.mass);
        a.ay -= fy / EffectiveMass(a.mass);
        b.ax += fx / EffectiveMass(b.mass);
        b.ay += fy / EffectiveMass(b.mass);
    }
    // Several steps make one longer step, not a loop: 3 steps of 0.1 give h = 0.15. Larger values
    // save work but make stiff springs less stable.
    const double h = steps * gState.stepSeconds * 0.5;
    for (int i = 0; i < object.numMasses; ++i) {
        SpringyMass& m = object.masses[i];
        // Speed is updated first and the new speed is used for the move. Falling from rest with
        // gravity 1 and h = 0.05, vy becomes -0.49 and y drops by 0.03675.
        m.vx += m.ax * h;
        m.vy += m.ay * h;
        m.x += 0.5 * m.ax * h * h + m.vx * h;
        m.y += 0.5 * m.ay * h * h + m.vy * h;
    }
    const double e = gState.elasticity;
    for (int i = 0; i < object.numMasses; ++i) {
        SpringyMass& m = object.masses[i];
        // A mass past a wall is put back touching it and its speed is reversed and scaled: with
        // radius 5, wall 50 and elasticity 0.5, x 47 and vx 8 become 45 and -4. The comparison is
        // strict, so resting against the wall is no new bounce.
        if (gState.rightWall - m.radius < m.x) {
            m.x = gState.rightWall - m.radius;
            m.vx = -(m.vx * e);
        }
        if (gState.leftWall + m.radius > m.x) {
            m.x = gState.leftWall + m.radius;
            m.vx = -(m.vx * e);
        }
        if (gState.ceiling - m.radius < m.y) {
            m.y = gState.ceiling - m.radius;
            m.vy = -(m.vy * e);
        }
        if (gState.floor + m.radius > m.y) {
            m.y = gState.floor + m.radius;
            m.vy = -(m.vy * e);
        }
    }
    // One bad mass resets the whole object, since springs would spread the bad value to its
    // neighbours.
    if (!IsFiniteObject(object)) object = loaded;
}

// Compares sizes and not positions, so moving the window changes nothing. A view 400 by 300 over a
// world 100 wide gives height 75 and 4 pixels a unit. An empty width or world keeps the previous
// view.
void UpdateSpringyView(const platform::Rect& rect) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (w == gState.viewRight - gState.viewLeft && h == gState.viewBottom - gState.viewTop) return;
    if (w <= 0 || !(gState.worldWidth > 0)) return;
    gState.viewLeft = rect.left;
    gState.viewTop = rect.top;
    gState.viewRight = rect.right;
    gState.viewBottom = rect.bottom;
    gState.viewHeight = double(h) / w * gState.worldWidth;
    gState.ceiling = gState.viewHeight;
    gState.pixelsPerUnit = w / gState.worldWidth;
}

std::int32_t ToScreen(double v) {
    // The negated test also catches a value that is not a number, whose conversion to an integer
    // would be undefined.
    if (!(v > -kMaxScreenCoordinate)) return std::int32_t(-kMaxScreenCoordinate);
    if (!(v < kMaxScreenCoordinate)) return std::int32_t(kMaxScreenCoordinate);
    return std::int32_t(v);  // toward zero
}

void DrawSpringyObject(platform::DeviceContext& dc, const platform::Rect& rect, SpringyObject& object) {
    const platform::Pen oldPen =
        dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, kSpringPenWidth, kSpringColour});
    const platform::Brush oldBrush = dc.SelectBrush(platform::Brush::Solid(kMassColour));
    const int half = (rect.right - rect.left) / 2;
    const int height = rect.bottom - rect.top;
    const double ppu = gState.pixelsPerUnit;
    for (int i = 0; i < object.numMasses; ++i) {
        SpringyMass& m = object.masses[i];
        // World x = 0 falls in the middle and y = 0 on the bottom edge. At 4 pixels a unit in a
        // 400 by 300 view, (-20, 10) lands on (120, 260).
        m.screenX = ToScreen(m.x * ppu) + half;
        m.screenY = height - ToScreen(m.y * ppu);
        m.screenRadius = ToScreen(m.radius * ppu);
    }
    // Springs are drawn before the masses so that the discs cover the line ends.
    for (int j = 0; j < object.numSprings; ++j) {
        const SpringySpring& spring = object.springs[j];
        if (!IsLoadedMass(object, spring.massA) || !IsLoadedMass(object, spring.massB)) continue;
        const SpringyMass& a = object.masses[spring.massA];
        const SpringyMass& b = object.masses[spring.massB];
        dc.MoveTo({a.screenX, a.screenY});
        dc.LineTo({b.screenX, b.screenY});
    }
    for (int i = 0; i < object.numMasses; ++i) {
        const SpringyMass& m = object.masses[i];
        const int r = m.screenRadius;
        dc.Ellipse({m.screenX - r, m.screenY - r, m.screenX + r, m.screenY + r});
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

}  // namespace

const SpringyState& TheSpringyState() {
    return gState;
}

bool IsSpringyLoaded() {
    return gLoaded;
}

void StartSpringy(std::string_view iniPath) {
    ClearSpringy();
    // ClearSpringy does nothing when no file is loaded, yet SetSpringyRunning may already have
    // changed the state by then, so it is zeroed here in either case.
    ZeroBlock();
    LoadSpringyFile(std::string(iniPath));
    gLoaded = true;
}

// A value of 1 runs the toys and any other pauses them. The step gives motion at once, but has no
// effect until something is loaded and drawn.
void SetSpringyRunning(int running) {
    gState.running = running;
    StepSpringy(1);
}

bool IsSpringyStepping() {
    // Before the first draw the ceiling is still 0, level with the floor, and a step would squash
    // the masses against it.
    return gLoaded && gState.running == 1 && gState.viewHeight > 0;
}

void StepSpringy(int steps) {
    if (!IsSpringyStepping()) return;
    for (int i = 0; i < gState.numObjects; ++i)
        StepSpringyObject(gState.objects[i], gLoadedObjects[i], steps);
}

void DrawSpringy(platform::DeviceContext& dc, const platform::Rect& paintRect) {
    if (!gLoaded) return;
    // The view must be fitted before the scale is tested, because this call is what sets it.
    UpdateSpringyView(paintRect);
    if (!(gState.pixelsPerUnit > 0)) return;
    for (int i = 0; i < gState.numObjects; ++i) DrawSpringyObject(dc, paintRect, gState.objects[i]);
}

void ClearSpringy() {
    if (!gLoaded) return;
    ZeroBlock();
    gLoaded = false;
}

void RunSpringyCommand(std::string_view fileName) {
    std::string path;
    WorldFilePath(path, CurrentWorldName(), fileName);
    StartSpringy(path);
    SetSpringyRunning(1);
}

// Copies one comma-separated field, counted from 0, and returns its length: field 2 of "3,10,20,5"
// is "20". A missing key or field, or an empty one as in "3,,20", returns 0 and leaves an empty
// string. Spaces are kept, and a field too long for the buffer is cut.
std::size_t ReadProfileField(std::string_view file, std::string_view section, std::string_view key, int field,
                             char* buffer, std::size_t bufferLength) {
    if (bufferLength == 0) return 0;
    buffer[0] = '\0';
    char value[kValueBufferLength];
    if (platform::profile::GetString(section, key, "", value, sizeof value, file) == 0 || field < 0) return 0;
    const char* start = value;
    for (int n = 0; n < field; ++n) {
        start = std::strchr(start, ',');
        if (!start) return 0;
        ++start;
    }
    const char* end = std::strchr(start, ',');
    std::size_t length = end ? std::size_t(end - start) : std::strlen(start);
    if (length > bufferLength - 1) length = bufferLength - 1;
    std::memcpy(buffer, start, length);
    buffer[length] = '\0';
    return length;
}

double ReadProfileFieldDouble(std::string_view file, std::string_view section, std::string_view key,
                              int field, double defaultValue) {
    char text[kFieldBufferLength];
    if (ReadProfileField(file, section, key, field, text, sizeof text) == 0) return defaultValue;
    // The default stands in for absent text only; text that is not a number reads as 0.
    return std::strtod(text, nullptr);
}

int ReadProfileFieldInt(std::string_view file, std::string_view section, std::string_view key, int field,
                        int defaultValue) {
    char text[kFieldBufferLength];
    if (ReadProfileField(file, section, key, field, text, sizeof text) == 0) return defaultValue;
    // Reads the leading whole number, so "2.7" gives 2. Going through the wider type lets values
    // outside the int range be held at its ends.
    const long long n = std::strtoll(text, nullptr, 10);
    if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return int(n);
}

double PointDistance(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// The springy toys: loading, the step's physics, walls and view, drawing, and the chat command.
#include "minigames/springy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chat/slash_commands.h"
#include "golden_image.h"
#include "minigames_fixture.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace {

constexpr double kFirstStepSeconds = 0.05;  // half of the default 0.1 s per step

class Springy : public MiniGameTest {
protected:
    ~Springy() override { ClearSpringy(); }
    // Loads the toys from text; a 200 x 200 view makes the default world 100 x 100 units.
    const SpringyState& Load(const std::string& text, bool showAndRun = true) {
        const std::string path = programDir / "toys.ini";
        EXPECT_TRUE(platform::fs::WriteAllAtomic(path, text));
        platform::profile::ForgetCache();
        StartSpringy(path);
        if (showAndRun) {
            Show(200, 200);
            SetSpringyRunning(1);
        }
        return TheSpringyState();
    }
    void Show(int w, int h, int left = 0, int top = 0) {
        platform::MemoryDeviceContext dc(w + left, h + top, platform::Surface::Format::kRgb32);
        DrawSpringy(dc, {left, top, left + w, top + h});
    }
    static const SpringyMass& Mass(int object, int i) { return TheSpringyState().objects[object].masses[i]; }
};

const char kOneMass[] = "[General]\nnumObjects=1\n[Object0]\nnumMasses=1\nmass0=1,0,0,1\n";

TEST_F(Springy, LoadsObjectsWithTheFileDefaultsAndClamps) {
    struct Case {
        const char* object;
        int masses;
        double x, y, mass, radius;
    };
    const Case cases[] = {
        {"numMasses=1\nmass0=2,1,2,3\n", 1, 1, 52, 2, 3},        // no pos: origin (0, 50)
        {"numMasses=1\nmass0=,3,4\nscale=2\n", 1, 6, 58, 1, 0},  // empty mass field: 1
        {"numMasses=150\n", 100, 0, 50, 1, 0},
        {"numMasses=-3\n", 0, 0, 0, 0, 0},
        {"pos=10,20\nnumMasses=1\nmass0=1,1,0\nrotation=90\n", 1, 10, 21, 1, 0},
        {"pos=10,20\nnumMasses=1\nmass0=1,  0.25xyz,0\n", 1, 10.25, 20, 1, 0},  // blanks and trailing text
    };
    for (const Case& c : cases) {
        const SpringyState& s = Load(std::string("[General]\nnumObjects=1\n[Object0]\n") + c.object, false);
        ASSERT_EQ(s.objects[0].numMasses, c.masses) << c.object;
        if (c.masses == 0) continue;
        EXPECT_NEAR(Mass(0, 0).x, c.x, 1e-4) << c.object;
        EXPECT_NEAR(Mass(0, 0).y, c.y, 1e-4) << c.object;
        EXPECT_EQ(Mass(0, 0).mass, c.mass) << c.object;
        EXPECT_EQ(Mass(0, 0).radius, c.radius) << c.object;
    }
    EXPECT_EQ(Load("[General]\nnumObjects=500\n", false).numObjects, 100);
    EXPECT_EQ(Load("[General]\n", false).numObjects, 0);
    EXPECT_EQ(Load("[General]\nnumObjects=1\n[Object0]\nnumMasses=1\nmass0=1,0.3,0.7\n", false)
                  .objects[0]
                  .masses[0]
                  .x,
              0.3);  // rotation 0 leaves positions exactly as read
}

TEST_F(Springy, ReadsTheNthCommaField) {
    const std::string path = programDir / "f.ini";
    ASSERT_TRUE(platform::fs::WriteAllAtomic(path, "[S]\nk=a,bb,,dddd\n"));
    platform::profile::ForgetCache();
    char buf[4];
    EXPECT_EQ(ReadProfileField(path, "S", "k", 1, buf, sizeof buf), 2u);
    EXPECT_STREQ(buf, "bb");
    EXPECT_EQ(ReadProfileField(path, "S", "k", 2, buf, sizeof buf), 0u);
    EXPECT_EQ(ReadProfileField(path, "S", "k", 3, buf, sizeof buf), 3u);  // cut to the buffer
    EXPECT_STREQ(buf, "ddd");
    EXPECT_EQ(ReadProfileField(path, "S", "k", 4, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(ReadProfileField(path, "S", "none", 0, buf, sizeof buf), 0u);
    EXPECT_EQ(ReadProfileFieldInt(path, "S", "k", 2, 7), 7);
    EXPECT_EQ(ReadProfileFieldDouble(path, "S", "k", 0, 1.5), 0.0);  // present but not a number
}

TEST_F(Springy, StepsOnlyOnceShown) {
    Load(kOneMass, false);
    SetSpringyRunning(1);
    StepSpringy(1);
    EXPECT_EQ(Mass(0, 0).vy, 0);  // no view yet: no step
    Show(200, 200);
    StepSpringy(1);
    EXPECT_DOUBLE_EQ(Mass(0, 0).vy, -9.8 * kFirstStepSeconds);
    EXPECT_DOUBLE_EQ(Mass(0, 0).y, 50 + 0.5 * -9.8 * kFirstStepSeconds * kFirstStepSeconds +
                                       -9.8 * kFirstStepSeconds * kFirstStepSeconds);
    ClearSpringy();
    EXPECT_FALSE(IsSpringyLoaded());
    EXPECT_EQ(TheSpringyState().numObjects, 0);
}

TEST_F(Springy, BouncesOffTheWalls) {
    // Wider than the room: both side walls in one step, the speed kept twice over with its sign.
    Load(
        "[General]\nnumObjects=1\nelasticity=0.5\ngravity=0\n[Object0]\nvel=2,0\nnumMasses=1\nmass0=1,0,0,"
        "60\n");
    EXPECT_DOUBLE_EQ(Mass(0, 0).x, -50 + 60);
    EXPECT_DOUBLE_EQ(Mass(0, 0).vx, 2 * 0.25);
    // Elasticity 0 on the floor: stops dead and rests there.
    Load("[General]\nnumObjects=1\nelasticity=0\n[Object0]\npos=0,1\nvel=0,-5\nnumMasses=1\nmass0=1,0,0,1\n");
    EXPECT_EQ(Mass(0, 0).y, 1);
    EXPECT_EQ(Mass(0, 0).vy, 0);
}

TEST_F(Springy, SpringsPullTowardsTheirRestLength) {
    const char kPair[] =
        "[General]\nnumObjects=1\ngravity=0\n[Object0]\nnumMasses=2\nmass0=%s,0,0\nmass1=1,10,0\n"
        "numSprings=1\nspring0=%s\n";
    auto pair = [&](const char* massA, const char* spring) {
        char text[256];
        std::snprintf(text, sizeof text, kPair, massA, spring);
        Load(text, false);
    };
    // At rest length nothing moves; a stretched pair closes in.
    pair("1", "0,1");
    EXPECT_DOUBLE_EQ(TheSpringyState().objects[0].springs[0].restLength, 10);
    Show(200, 200);
    SetSpringyRunning(1);
    EXPECT_DOUBLE_EQ(Mass(0, 0).x, 0);
    // Same point at the start: rest length 0, never a force.
    pair("1", "0,0");
    Show(200, 200);
    SetSpringyRunning(1);
    EXPECT_EQ(TheSpringyState().objects[0].springs[0].restLength, 0);
    EXPECT_EQ(Mass(0, 0).ax, 0);
    // An end past the loaded masses (150 clamps to 100) names nothing and is ignored.
    pair("1", "0,150");
    EXPECT_EQ(TheSpringyState().objects[0].springs[0].massB, 100);
    Show(200, 200);
    SetSpringyRunning(1);
    EXPECT_EQ(Mass(0, 0).ax, 0);
    // A mass of 0 or less pulls as a mass of 1 instead of dividing by zero.
    for (const char* m : {"0", "-2"}) {
        pair(m, "0,1");
        SpringyObject& o = const_cast<SpringyObject&>(TheSpringyState().objects[0]);
        o.masses[1].x = 20;  // stretch to twice the rest length
        Show(200, 200);
        SetSpringyRunning(1);
        EXPECT_DOUBLE_EQ(Mass(0, 0).ax, 5000) << m;
        EXPECT_TRUE(std::isfinite(Mass(0, 0).x)) << m;
    }
}

TEST_F(Springy, AnObjectThatBlowsUpStartsOver) {
    Load("[General]\nnumObjects=1\ngravity=1e308\n[Object0]\npos=3,40\nnumMasses=1\nmass0=1,0,0,1\n");
    EXPECT_EQ(Mass(0, 0).x, 3);
    EXPECT_EQ(Mass(0, 0).y, 40);
    Show(200, 200);  // drawing after it never converts an infinity
}

TEST_F(Springy, ViewFollowsTheSceneSize) {
    Load(kOneMass, false);
    Show(200, 100);
    EXPECT_EQ(TheSpringyState().pixelsPerUnit, 2);
    EXPECT_EQ(TheSpringyState().ceiling, 50);
    Show(400, 200);
    EXPECT_EQ(TheSpringyState().pixelsPerUnit, 4);
    EXPECT_EQ(Mass(0, 0).y, 50);  // positions stay in world units
    Show(400, 300);
    EXPECT_EQ(TheSpringyState().ceiling, 75);
    Show(400, 300, 30, 40);  // moved, not resized: nothing changes
    EXPECT_EQ(TheSpringyState().viewLeft, 0);
    EXPECT_EQ(Mass(0, 0).screenX, 200);
    EXPECT_EQ(Mass(0, 0).screenY, 300 - 200);
    Load(kOneMass, false);
    Show(0, 100);  // no valid view: neither steps nor draws
    EXPECT_EQ(TheSpringyState().pixelsPerUnit, 0);
}

TEST_F(Springy, TheChatCommandDropsTheWorldsToysIntoTheScene) {
    WriteWorldFile("springy.ini", kOneMass);
    WriteWorldFile("hop.ini", "[General]\nnumObjects=2\n");
    platform::profile::ForgetCache();
    for (auto [typed, objects] : {std::pair{"/springy", 1}, std::pair{"/springy hop.ini", 2}}) {
        std::string line = typed;
        DoSlashCommand(line);
        EXPECT_TRUE(IsSpringyLoaded()) << typed;
        EXPECT_EQ(TheSpringyState().numObjects, objects) << typed;
        EXPECT_EQ(TheSpringyState().running, 1) << typed;
    }
}

TEST_F(Springy, DrawsOverTheScenePicture) {
    Load(platform::fs::ReadAll(test_support::SourceDir() + "/content/game/worlds/evergreen/springy.ini")
             .value_or(""),
         false);
    platform::MemoryDeviceContext dc(320, 240, platform::Surface::Format::kRgb32);
    auto paintScene = [&] {
        dc.FillSolidRect({0, 0, 320, 160}, platform::Rgb(120, 170, 230));
        dc.FillSolidRect({0, 160, 320, 240}, platform::Rgb(60, 130, 50));
        DrawSpringy(dc, {0, 0, 320, 240});
    };
    paintScene();
    SetSpringyRunning(1);
    for (int i = 0; i < 150; ++i) StepSpringy(1);
    paintScene();
    EXPECT_EQ(test_support::CompareSurfaceWithGolden("data/minigames/springy.png", dc.Target()), 0);
}

}  // namespace

// The message loop in the foreground sleeps between ticks instead of spinning, yet keeps the game
// tick's pace. Under the headless backend time passes only while the loop waits, so a loop that
// spun would never see 10 s go by.
#include "core/app_state.h"
#include "platform/null_backend.h"
#include "spine_fixture.h"

namespace {

constexpr int kRunMs = 10000;

class ForegroundApp : public TestApp {
public:
    bool InitInstance() override {
        bool ok = CVessasApp::InitInstance();
        platform::null_backend::SetFocused(true);
        return ok;
    }
};

TEST_F(SpineTest, InTheForegroundTheLoopSleepsToEachTwentyMillisecondTick) {
    ForegroundApp app;
    EXPECT_EQ(RunApp(app, "", kRunMs), 0);
    EXPECT_TRUE(app.ran);
    // One tick every 20 ms, give or take the first and the last.
    EXPECT_GE(App().gameTickCount, std::uint32_t(kRunMs / 20 - 2));
    EXPECT_LE(App().gameTickCount, std::uint32_t(kRunMs / 20 + 1));
}

}  // namespace

// measures: vessas_lib
// One scene paint at 640 x 480 and 1,280 x 960 with 144 labelled actors, speech bubbles, heavy rain,
// 1,000 snow flakes and 20 dying monsters, against presenting a frame of the same size (8-bit to the
// 32-bit desktop) in the same run; the closing lines give ms per paint and the ratio.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench_ratio.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "image/cdib.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/message_ids.h"
#include "play/play_rules.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_paint.h"
#include "play/scene/scene_pictures.h"
#include "play/scene/scene_window.h"
#include "play/scene_block.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

// Measures painting a crowded scene against copying a finished 8-bit frame to a 32-bit surface, at
// two sizes. A setup made once per process supplies the main frame, a monster sheet on disk and a
// spell record. Each paint run then refills the global scene block, draws a backdrop and drives a
// CSceneWnd with a made-up clock. Timers and closing ratios are tied together only by name
// strings, so a renamed timer needs the same change in Closings.
constexpr int kDying = 20;
constexpr int kSheetSide = 48;
constexpr int kSheetFrames = 6;
constexpr int kHeavyRain = 3;
constexpr int kMostSnow = 9;

SceneBlock& Scene() {
    return *reinterpret_cast<SceneBlock*>(SceneBlockMemory());
}

struct Setup {
    std::unique_ptr<CMainFrame> frame;
    std::string folder;
};

// Built on the first call and kept through a plain pointer that nothing deletes, so the main
// frame's destructor does not run at process exit.
Setup& TheSetup() {
    static Setup* s = [] {
        // The final 0 means "do not overwrite": a backend already chosen in the environment wins
        // over "null".
        setenv("PLATFORM_BACKEND", "null", 0);
        SetTraceMask(0);
        auto* setup = new Setup;
        setup->folder = "/tmp/bench_scene_paint";
        platform::fs::CreateFolderChain(setup->folder + "/monsters");
        platform::fs::SetCurrentFolder(setup->folder);
        setup->frame = std::make_unique<CMainFrame>();
        CDIB sheet;
        sheet.Create(kSheetSide * kSheetFrames, kSheetSide, 0, nullptr);
        // Gives each 48-pixel frame a solid block, columns 15 to 33 and rows 8 to 37, in colour
        // indexes 48 to 77. For example x = 70 is column 22 of the second frame, so it is filled.
        for (int y = 8; y < 38; ++y)
            for (int x = 0; x < kSheetSide * kSheetFrames; ++x)
                if (x % kSheetSide > 14 && x % kSheetSide < 34) sheet.Row(y)[x] = std::uint8_t(40 + y);
        sheet.Save(setup->folder + "/monsters/wolf.bmp", kDibFormatBmp);
        SpellRecord* spells = SpellTable();
        spells[3].inUse = 1;
        spells[3].randomSeed = 5;  // the spiral, the costliest death
        return setup;
    }();
    return *s;
}

// The benchmark library may call a benchmark function several times while it settles the iteration
// count, so the scene is reset first and each call starts from the same actors instead of adding
// more.
void FillScene() {
    TheSetup();
    ResetSceneState();
    for (int i = 0; i < kSceneActors; ++i) {
        Actor& a = Scene().actors[AddActor(i < 100 ? kMonsterSerial : kScriptActorSerial)];
        CopyFixedText(a.name, "Wolf " + std::to_string(i));
        CopyFixedText(a.skinName, "wolf");
        // Position and destination are equal, so no actor has distance left to walk. The
        // multipliers scatter them: actor 10 lands at x = 370 % 360 = 10 and y = 100 + 130 = 230.
        a.x = a.destX = (i * 37) % 360;
        a.y = a.destY = 100 + (i * 13) % 150;
        a.hitPoints = i < kDying ? 0 : 50;
        a.lastChange = -7;
        if (i >= 100)
            CopyFixedText(a.bubbleText, "A long speech that wraps over several lines of the bubble.");
    }
    Scene().hoveredActor = 30;
    // Must stay the index of the record that TheSetup fills in the spell table.
    LastSpellShown() = 3;
}

void PaintAt(benchmark::State& state, int w, int h, const char* name) {
    FillScene();
    CDIB& picture = ScenePicture();
    picture.Create(w * 2, h, 0, nullptr);
    // Paints diagonal steps of colour over a picture twice as wide as the view. The cast wraps
    // past 255: at 1280 x 960 the last pixel gives 159 + 119 = 278, stored as 22.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 2; ++x) picture.Row(y)[x] = std::uint8_t(x / 16 + y / 8);
    auto wnd = std::make_unique<CSceneWnd>();
    // The global holds a bare pointer while wnd keeps ownership, so it has to be cleared before
    // this function returns.
    TheSceneFightState().sceneWindow = wnd.get();
    wnd->OnSize(0, platform::MakeLParam(w, h));
    wnd->weather = kHeavyRain;
    std::uint32_t now = 100000;
    // Stamps the actors with the clock's starting value, so ages count from zero and do not depend
    // on real time.
    for (Actor& a : Scene().actors) a.lastChangeTick = now, a.bubbleStartTick = now;
    bench_ratio::LoopTimer timer(name);
    for (auto _ : state) {
        // Snow and rain alternate so both weathers are in the figure.
        wnd->weather = (state.iterations() & 1) ? kMostSnow : kHeavyRain;
        wnd->PaintScene(now += 20);
        // Holds the deaths at one stage: the clock moves 20 before each paint, so these actors are
        // always 20 ticks into their change. Without the new stamp the age would grow with the
        // iteration count. It relies on AddActor having handed out indexes from 0 upwards.
        for (int i = 0; i < kDying; ++i) Scene().actors[i].lastChangeTick = now;
        benchmark::ClobberMemory();
    }
    timer.Stop(std::int64_t(state.iterations()));
    TheSceneFightState().sceneWindow = nullptr;
}

void PresentAt(benchmark::State& state, int w, int h, const char* name) {
    platform::Surface frame(w, h, platform::Surface::Format::kIndexed8);
    platform::Surface desktop(w, h, platform::Surface::Format::kRgb32);
    platform::DeviceContext from(frame), to(desktop);
    bench_ratio::LoopTimer timer(name);
    for (auto _ : state) {
        to.BitBlt(0, 0, w, h, &from, 0, 0);
        // Nothing reads the copied pixels, so these two calls keep the compiler from treating the
        // copy as dead work.
        benchmark::DoNotOptimize(desktop.Pixels());
        benchmark::ClobberMemory();
    }
    timer.Stop(std::int64_t(state.iterations()));
}

void BM_ScenePaint640(benchmark::State& s) {
    PaintAt(s, 640, 480, "paint640");
}
void BM_Present640(benchmark::State& s) {
    PresentAt(s, 640, 480, "present640");
}
void BM_ScenePaint1280(benchmark::State& s) {
    PaintAt(s, 1280, 960, "paint1280");
}
void BM_Present1280(benchmark::State& s) {
    PresentAt(s, 1280, 960, "present1280");
}
BENCHMARK(BM_ScenePaint640)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Present640)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenePaint1280)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Present1280)->Unit(benchmark::kMillisecond);

struct Closings {
    bench_ratio::Closing ratio640{"scene paint / present at 640x480", "paint640", "present640"};
    bench_ratio::Closing ratio1280{"scene paint / present at 1280x960", "paint1280", "present1280"};
};
Closings closings;

}  // namespace

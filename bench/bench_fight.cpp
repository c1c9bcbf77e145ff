// measures: vessas_lib
// A fight's hot paths with 144 actors: every monster choosing its spell (the heal search walks 767
// spells over 144 slots, then the damage walk), and every action's effect computed; the fight
// server's turns over all of them; and spawning a
// full 1,024-particle effect ring and painting it. Each is timed against a plain pass over the same records
// in the same run; the counters "x_plain" say how many times longer the real path takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_ratio.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "image/cdib.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "play/combat/combat.h"
#include "play/combat/combat_drawing.h"
#include "play/combat/particles.h"
#include "play/play_rules.h"
#include "play/scene_block.h"
#include "world/game_tables.h"

namespace {

constexpr int kMonsters = 144;
constexpr int kParticles = 1024;

struct Setup {
    std::unique_ptr<CMainFrame> frame;
};

SceneBlock& Scene() {
    return *reinterpret_cast<SceneBlock*>(SceneBlockMemory());
}

Setup& TheSetup() {
    static Setup* s = [] {
        setenv("PLATFORM_BACKEND", "null", 0);
        SetTraceMask(0);
        auto* setup = new Setup;
        setup->frame = std::make_unique<CMainFrame>();
        DamageVarianceOn() = 1;
        SpellRecord* spells = SpellTable();
        for (int id = 1; id < kSpellCount; ++id) {
            spells[id].inUse = 1;
            spells[id].element = id % kElementCount;
            spells[id].damage = id % 5 == 0 ? -2 : 10 + id % 90;
            spells[id].mpCost = 5;
            spells[id].level = id % 8;
        }
        for (int i = 0; i < kMonsters; ++i) {
            Actor& a = Scene().actors[i];
            a.state = 1;
            a.serial = kMonsterSerial;
            a.level = 10 + i % 20;
            a.element = i % 2 == 0 ? 0 : i % kElementCount;  // half of them heal
            a.hitPoints = 90;  // nobody below half: the heal search runs its whole course
            a.maxHitPoints = 100;
            a.magicPoints = 100;
            a.abilities[1] = 200;
            a.attack = a.defence = 100;
            a.magicRatio = a.handRatio = 100;
            a.actionTarget = (i + 1) % kMonsters;
        }
        return setup;
    }();
    return *s;
}

template <typename F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The closing figure is the slowest hot path against its plain pass.
void RecordWorst(double ratio) {
    bench_ratio::Record("worst", std::max(ratio, bench_ratio::Get("worst")));
}

void BM_MonstersChooseAndStrike(benchmark::State& state) {
    TheSetup();
    double real = 0, plain = 0;
    std::int64_t sink = 0;
    for (auto _ : state) {
        real += Seconds([&] {
            for (int i = 0; i < kMonsters; ++i) {
                Actor& a = Scene().actors[i];
                const int spell = PickMonsterSpell(a, 0, a.actionTarget);
                int extra = 0;
                std::string text;
                sink += ComputeActionEffectClamped(spell > 0 ? spell : 0, i, a.actionTarget, 1, extra, text);
                a.hitPoints = 90;
            }
        });
        // The same records read as often as the heal search reads them.
        plain += Seconds([&] {
            const SpellRecord* spells = SpellTable();
            for (int i = 0; i < kMonsters; ++i)
                for (int id = 1; id < kSpellCount; id += 16)
                    for (int slot = 0; slot < kSceneActors; ++slot)
                        sink += spells[id].damage + Scene().actors[slot].hitPoints;
        });
    }
    benchmark::DoNotOptimize(sink);
    state.counters["x_plain"] = plain > 0 ? real / plain : 0;
    RecordWorst(plain > 0 ? real / plain : 0);
    state.SetItemsProcessed(state.iterations() * kMonsters);
}
BENCHMARK(BM_MonstersChooseAndStrike)->Unit(benchmark::kMillisecond);

// The fight server's turns on the host: every one of the 144 monsters is asked, picked, chooses
// and starts its action; against a plain pass over the same slots.
void BM_FightServerTurns(benchmark::State& state) {
    TheSetup();
    SceneBlock& scene = Scene();
    scene.role = kSceneHostRole;
    // A quarter of the slots are players, so that every monster has somebody to fight.
    for (int i = 0; i < kMonsters; i += 4) scene.actors[i].serial = 0x100 + i;
    double real = 0, plain = 0;
    int turns = 0;
    std::int64_t sink = 0;
    for (auto _ : state) {
        const std::uint32_t now = platform::clock::TickCount();
        for (Actor& a : scene.actors) {
            a.actionStatus = kActorAwaitingChoice;
            a.lastActionTick = now - 2 * kMonsterRestMs;
            a.x = a.destX = 100 + (&a - scene.actors) % 200;
            a.y = a.destY = 200;
        }
        real += Seconds([&] {
            for (int i = 0; i < kMonsters; ++i) {
                turns += RunFightTurn() == kFightResolve;
                scene.actionCode = -1;
            }
        });
        plain += Seconds([&] {
            for (int i = 0; i < kMonsters; ++i)
                for (const Actor& a : scene.actors) sink += a.actionStatus + a.hitPoints;
        });
        for (Actor& a : scene.actors) a.hitPoints = 90;
    }
    for (int i = 0; i < kMonsters; i += 4) scene.actors[i].serial = kMonsterSerial;
    scene.role = 0;
    benchmark::DoNotOptimize(sink);
    state.counters["turns"] = double(turns) / double(state.iterations());
    state.counters["x_plain"] = plain > 0 ? real / plain : 0;
    RecordWorst(plain > 0 ? real / plain : 0);
    state.SetItemsProcessed(state.iterations() * kMonsters);
}
BENCHMARK(BM_FightServerTurns)->Unit(benchmark::kMillisecond);

void BM_FullParticleRing(benchmark::State& state) {
    TheSetup();
    ParticlePool& pool = ThePool(PoolId::kActionEffect);
    InitParticlePool(pool, kParticles, 12, 8, 3, false, 100);
    static Particle copy[kParticles];
    double real = 0, plain = 0;
    for (auto _ : state) {
        real += Seconds([&] {
            for (int i = 0; i < kParticles; ++i) SpawnParticle(pool, 300 + i % 50, 200, 8);
        });
        plain += Seconds([&] {
            for (int i = 0; i < kParticles; ++i) copy[i] = pool.slots[std::size_t(i)];
        });
        benchmark::DoNotOptimize(copy);
    }
    state.counters["x_plain"] = plain > 0 ? real / plain : 0;
    RecordWorst(plain > 0 ? real / plain : 0);
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_FullParticleRing);

// A full ring painted from its effects sheet, against the same number of plain keyed blits.
void BM_PaintFullEffect(benchmark::State& state) {
    TheSetup();
    constexpr int kCell = 16;
    constexpr int kSheetFrames = 8;
    CDIB sheet;
    sheet.Create(kSheetFrames * kCell, kEffectRows * kCell, 7, nullptr);
    platform::fs::CreateFolderChain("art");
    sheet.Save("art\\effects00.bmp", kDibFormatBmp);
    LoadEffectSheets();
    const CDIB* loaded = EffectSheet(0);
    if (!loaded) {
        state.SkipWithError("the effects sheet did not load");
        return;
    }
    CDIB image;
    image.Create(640, 480, 0, nullptr);
    platform::DeviceContext& dc = *image.Dc();
    ParticlePool& pool = ThePool(PoolId::kActionEffect);
    CDIB& source = const_cast<CDIB&>(*loaded);
    double real = 0, plain = 0;
    int drawn = 0;
    for (auto _ : state) {
        InitParticlePool(pool, kParticles, 3, kSheetFrames, 3, false, 0);
        for (int i = 0; i < kParticles; ++i) SpawnParticle(pool, 20 + i % 600, 20 + i % 440, 0);
        real += Seconds([&] { drawn += DrawParticlePool(image, pool); });
        plain += Seconds([&] {
            for (int i = 0; i < kParticles; ++i)
                dc.TransparentBlt(12 + i % 600, 12 + i % 440, kCell, kCell, *source.Dc(), 0, 3 * kCell, kCell,
                                  kCell, platform::ColourKey::Index(0));
        });
    }
    benchmark::DoNotOptimize(drawn);
    state.counters["x_plain"] = plain > 0 ? real / plain : 0;
    RecordWorst(plain > 0 ? real / plain : 0);
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PaintFullEffect)->Unit(benchmark::kMillisecond);

const bench_ratio::ClosingFigure kClosing("slowest hot path against its plain pass", "worst", "x");

}  // namespace

// measures: vessas_lib
// Lines per second of a cookie-heavy scene script (reads, arithmetic and writes of cookies) on a
// "<vessa>.ini" of 10,000 keys, against plain profile reads of those keys in the same run. The two
// alternate over five runs of fixed length; the closing ratio is of their medians.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_ratio.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "play/scene_block.h"
#include "play/script/scene_script.h"
#include "play/script/script_state.h"
#include "play/vessa_profile.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "world/fixed_text.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace {

// Prepares one world with a looping quest script and a cookie file, then times script lines
// against direct reads of that file. The setup runs on first use by either benchmark and is shared
// by every later run. The script's position lives in global scene state, so a run carries on from
// where the last one stopped.
constexpr int kCookieKeys = 10000;
constexpr int kScriptLines = 7;  // one pass of the loop below
constexpr std::uint32_t kSerial = 0x00A1B2C3;
constexpr int kRuns = 7;
constexpr int kScriptPasses = 200;
constexpr int kPlainReads = 200000;

const bench_ratio::Closing kClosing("script line / plain cookie read", "script", "plain");

struct Setup {
    std::unique_ptr<CMainFrame> frame;
    std::string profile;
};

Setup& TheSetup() {
    static Setup* s = [] {
        setenv("PLATFORM_BACKEND", "null", 0);
        SetTraceMask(0);
        const std::string dir = std::filesystem::temp_directory_path() / "bench_scene_script";
        std::filesystem::create_directories(dir + "/worlds/bench");
        platform::fs::SetCurrentFolder(dir);
        SetProgramFolder("");
        auto* setup = new Setup;
        setup->frame = std::make_unique<CMainFrame>();
        SetPlayerSerial(kSerial);
        SetCurrentWorldName("bench");
        Hero& me = *LocalHero();
        me.state = kHeroPresent;
        me.serial = kSerial;
        CopyFixedText(me.name, "Bencher");
        // Asked for once the serial, world name and hero are in place, and kept so that the plain
        // reads use the very file filled below.
        setup->profile = VessaProfilePath();
        std::string ini = "[cookies]\r\n";
        // Each key holds its own number, so key5000 is 5000, and the script's sums can be worked
        // out by hand.
        for (int i = 0; i < kCookieKeys; ++i)
            ini += "key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
        platform::fs::WriteAllAtomic(setup->profile, ini);
        // The script adds 9999 and 5000 and stores 14999 in key42. Both IF> and GOTO name @loop,
        // so whichever way the comparison goes the scene does not run out of lines.
        platform::fs::WriteAllAtomic(
            dir + "/worlds/bench/quest.txt",
            "+SCENES\r\nSCENE 1\r\n@loop\r\nSET a, #<key9999>\r\nADD a, #<key5000>\r\n"
            "SET key42, #<a>\r\nCOMPARE #<key42>, 0\r\nIF> @loop\r\nGOTO @loop\r\n-SCENES\r\n");
        // The quest text must be loaded before StartScene, since scene 1 is defined in it.
        LoadQuestFile(dir + "/worlds/bench/quest.txt");
        SceneBlock& scene = *PacketScene();
        scene.hostSerial = kSerial;
        StartScene(1, 0);
        return setup;
    }();
    return *s;
}

void BM_CookieScriptLines(benchmark::State& state) {
    TheSetup();
    // Processor time: the wall clock of a line that writes its profile counts the disk's waits.
    bench_ratio::CpuRoundTimer timer("script");
    for (auto _ : state) {
        for (int i = 0; i < kScriptLines; ++i) {
            // Set afresh for each call, so nothing one line leaves in these variables can affect
            // the next.
            int fight = kFightStateScript, more = 0;
            benchmark::DoNotOptimize(ExecuteSceneLine(fight, more));
        }
    }
    // Passing the lines per iteration as well makes the figure a cost per line: 200 passes of 7
    // lines are 1,400 lines a run.
    timer.Stop(state.iterations(), kScriptLines);
    state.SetItemsProcessed(state.iterations() * kScriptLines);
}

void BM_PlainCookieReads(benchmark::State& state) {
    const Setup& s = TheSetup();
    bench_ratio::CpuRoundTimer timer("plain");
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            platform::profile::GetString("cookies", "key" + std::to_string(i), "", s.profile));
        // Wraps at the last key, so 200,000 reads go over the whole file 20 times and do not
        // favour its beginning.
        i = (i + 1) % kCookieKeys;
    }
    timer.Stop(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
// Runs during static initialisation, before main starts the benchmarks. The library runs them in
// order of registration, so registering them in pairs makes them alternate, and the fixed
// iteration counts stop it from choosing its own.
const bool kRegistered = [] {
    for (int run = 0; run < kRuns; ++run) {
        benchmark::RegisterBenchmark("BM_CookieScriptLines", BM_CookieScriptLines)->Iterations(kScriptPasses);
        benchmark::RegisterBenchmark("BM_PlainCookieReads", BM_PlainCookieReads)->Iterations(kPlainReads);
    }
    return true;
}();

}  // namespace

// measures: vessas_lib
// A 640 x 480 scene picture's JPEG load mapped to the game palette, against libjpeg's own decode of
// the same file to RGB in the same run; and a full load of the world "evergreen" from the game folder.
// The last line is the world load's time over reading its files; the line before it the palette
// load's time over the RGB decode's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "image/cdib.h"
#include "image/game_palette.h"
#include "platform/files.h"
#include "world/game_tables.h"
#include "world/world_loader.h"
#include "world/world_state.h"

extern "C" {
#include <jpeglib.h>
}

namespace {

// The game folder beside the bench folder of the build tree.
std::string GameFolder() {
    return platform::fs::ExecutableFolder() + "/../game";
}

const std::string& ScenePicture() {
    static const std::string path = [] {
        LoadGamePalette(GameFolder());
        CDIB scene;
        scene.Create(640, 480, 0, GamePalettePointer());
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                scene.Row(y)[x] =
                    std::uint8_t(10 + int(118 + 100 * std::sin(x * 0.02) * std::cos(y * 0.03)) % 236);
        std::string file = (std::filesystem::temp_directory_path() / "bench_scene.jpg").string();
        scene.Save(file, kDibFormatJpeg);
        return file;
    }();
    return path;
}

void JpegToGamePalette(benchmark::State& state) {
    const std::string& path = ScenePicture();
    bench_ratio::LoopTimer timer("palette");
    for (auto _ : state) {
        CDIB dib;
        benchmark::DoNotOptimize(dib.Load(path, GamePalettePointer()));
    }
    timer.Stop(std::int64_t(state.iterations()));
}
BENCHMARK(JpegToGamePalette)->Unit(benchmark::kMillisecond);

void LibjpegDecodeToRgb(benchmark::State& state) {
    const std::string& path = ScenePicture();
    std::vector<JSAMPLE> line(640 * 3);
    bench_ratio::LoopTimer timer("rgb");
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, f);
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        JSAMPROW rows[1] = {line.data()};
        while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, rows, 1);
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        benchmark::DoNotOptimize(line.data());
    }
    timer.Stop(std::int64_t(state.iterations()));
}
BENCHMARK(LibjpegDecodeToRgb)->Unit(benchmark::kMillisecond);

void LoadEvergreen(benchmark::State& state) {
    std::unique_ptr<GameArena> arena = AllocateGameArena();
    BindGameArena(arena.get());
    SetProgramFolder(GameFolder());
    LoadGamePalette(GameFolder());
    bench_ratio::CpuRoundTimer timer("world");
    for (auto _ : state) benchmark::DoNotOptimize(LoadWorld("evergreen", 0, 1));
    timer.Stop(state.iterations());
    ClearMapTable();
    BindGameArena(nullptr);
}

// Every file of the world's folder opened, read whole and closed: what any load of it must do.
void ReadEvergreenFiles(benchmark::State& state) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(GameFolder() + "/worlds/evergreen"))
        if (e.is_regular_file()) files.push_back(e.path().string());
    std::vector<char> buffer(1 << 20);
    bench_ratio::CpuRoundTimer timer("files");
    for (auto _ : state)
        for (const std::string& file : files) {
            std::FILE* f = std::fopen(file.c_str(), "rb");
            if (!f) continue;
            while (std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size()) {
            }
            std::fclose(f);
            benchmark::DoNotOptimize(buffer.data());
        }
    timer.Stop(state.iterations());
}

// Alternating rounds, each side's figure the median of its rounds.
constexpr int kRounds = 7;
const bool kRegistered = [] {
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("LoadEvergreen", LoadEvergreen)
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("ReadEvergreenFiles", ReadEvergreenFiles)
            ->Iterations(100)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// Made first, so printed last.
const bench_ratio::Closing kWorldClosing("world load against reading its files", "world", "files");

const bench_ratio::Closing kClosing("JPEG to the palette against libjpeg's RGB decode", "palette", "rgb");

}  // namespace

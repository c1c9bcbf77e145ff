// measures: vessas_lib
// What pages, pictures and archives from other machines cost beyond ordinary ones: each hostile case
// is timed and its peak memory taken against an ordinary page (or world archive) of the same kind,
// through what the page control and the installer do with them. The last line is the worst extra
// time of any case.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "image/cdib.h"
#include "platform/device_context.h"
#include "platform/html_view.h"
#include "platform/png_file.h"
#include "platform/zip_archive.h"

namespace {

namespace stdfs = std::filesystem;

// The game browser's picture limits.
constexpr std::int64_t kPicturePixels = std::int64_t{2048} * 2048;
// 8,388,608 pixels, enough for two pictures of the largest size.
constexpr std::int64_t kPagePixels = 2 * kPicturePixels;

std::string ReadFile(const stdfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Peak resident memory since the last reset, in bytes.
long long PeakBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The field is given in kB after the six characters of its label. atoll skips the blanks and
    // stops at the unit, and the product is in bytes. If the field is missing the result is 0.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
    return 0;
}
// Memory resident now, read the same way as the peak. Callers take it before the work and subtract
// it from the peak, which leaves only the growth.
long long ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
    return 0;
}
void ResetPeak() {
    // On Linux, writing 5 here lowers the process's recorded peak to what is resident now. Without
    // it, an earlier and larger case would hide the peak of a later one.
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::vector<std::uint8_t> Png(int w, int h) {
    platform::Surface s(w, h, platform::Surface::Format::kRgb32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.Row32(y)[x] = platform::ToPixel32(std::uint8_t(x), std::uint8_t(y), 90);
    return platform::EncodePng(s);
}

// A 1 x 1 picture whose header claims w x h at 16-bit RGBA, its checksum made good.
std::vector<std::uint8_t> ClaimingPng(std::uint32_t w, std::uint32_t h) {
    // A PNG starts with 8 signature bytes, 4 of length and 4 of chunk type, so the header's 13
    // data bytes are 16 to 28 and its checksum is 29 to 32.
    std::vector<std::uint8_t> bytes = Png(1, 1);
    // Width and height are big-endian: 4096 becomes 0, 0, 16, 0. After them come 16 bits a sample
    // and colour type 6, which is RGBA. At 8 bytes a pixel, a 4096 x 4096 claim stands for 128 MB.
    const std::uint8_t header[] = {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w),
                                   std::uint8_t(h >> 24), std::uint8_t(h >> 16), std::uint8_t(h >> 8), std::uint8_t(h),
                                   16, 6, 0, 0, 0};
    std::copy(std::begin(header), std::end(header), bytes.begin() + 16);
    // The checksum covers the chunk type as well as the data, hence 17 bytes from offset 12. It
    // has to match, or a decoder could turn the file away for that before it looks at the size.
    const std::uint32_t crc = std::uint32_t(crc32(0, bytes.data() + 12, 17));
    for (int i = 0; i < 4; ++i) bytes[std::size_t(29 + i)] = std::uint8_t(crc >> (24 - 8 * i));
    return bytes;
}

// The kept hostile JPEG of 344 bytes, its frame header made to claim 2048 x 2048: the page's budget.
std::string ClaimingJpeg() {
    std::string jpeg = ReadFile(stdfs::path(MORVANE_SOURCE_DIR) / "tests/data/hostile/jpeg-8192x8192-344-bytes.jpg");
    // Looks for the first baseline (C0) or progressive (C2) frame header. Height is at 5 and width
    // at 7 bytes from the marker, and 08 00 is 2048. The bound keeps i + 8 inside the file and
    // also covers an empty string.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (std::uint8_t(jpeg[i]) == 0xFF && (std::uint8_t(jpeg[i + 1]) == 0xC0 || std::uint8_t(jpeg[i + 1]) == 0xC2)) {
            jpeg[i + 5] = 0x08, jpeg[i + 6] = 0x00, jpeg[i + 7] = 0x08, jpeg[i + 8] = 0x00;
            break;
        }
    return jpeg;
}

std::string OrdinaryJpeg() {
    CDIB dib;
    dib.Create(400, 300, 0, nullptr);
    // Indexes run from 10 to 209 in a slanting pattern, so the encoder gets a picture with detail
    // and not a flat area.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) dib.GetSurface().Row(y)[x] = std::uint8_t(10 + (x * 7 + y * 3) % 200);
    std::string out;
    dib.WriteJpeg(out);
    return out;
}

// A page as the page control handles it: parsed, laid out, each picture decoded within the budget
// left (PNG by the platform, anything else by the game's picture class), laid out again and drawn.
void ShowPage(const std::string& html, const std::vector<std::string>& pictures) {
    platform::HtmlLimits limits;
    limits.maxImagePixels = int(kPicturePixels);
    limits.maxPagePicturePixels = kPagePixels;
    platform::HtmlDocument page;
    page.SetLimits(limits);
    std::vector<std::string> asked;
    // Must be set before Load, so that no request is missed. The callback only notes the address;
    // decoding waits until the first layout is done.
    page.SetImageRequest([&](const std::string& url) { asked.push_back(url); });
    page.Load(html, "http://a.test/");
    page.Layout(800);
    std::int64_t decoded = 0;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        // A picture may use its own limit or what the page has left, whichever is less. Once two
        // 2048 x 2048 pictures have been decoded, 8,388,608 pixels are spent and the third request
        // ends the loop.
        const std::int64_t budget = std::min(kPicturePixels, kPagePixels - decoded);
        if (budget <= 0) break;
        // Pictures are dealt out in turn, whatever extension was asked for. The ordinary page's
        // two therefore alternate between PNG and JPEG. The list must not be empty, because its
        // size is the divisor.
        const std::string& bytes = pictures[i % pictures.size()];
        platform::Surface surface;
        if (!platform::DecodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), surface, nullptr, budget)) {
            CDIB dib;
            dib.SetPixelBudget(budget);
            // A picture that neither decoder accepts is skipped without using any budget, so a
            // page full of bad ones has every one of them tried. The time spent refusing them
            // still counts.
            if (!dib.LoadFromBytes(bytes, nullptr)) continue;
            surface = dib.GetSurface();
        }
        // Charges the size actually decoded, and must read it before the surface is moved into the
        // page.
        decoded += std::int64_t(surface.Width()) * surface.Height();
        page.SetImage(asked[i], std::move(surface));
    }
    // The pictures' real sizes are known only now, and they can move everything that follows them
    // on the page.
    page.Layout(800);
    platform::MemoryDeviceContext dc(800, 600, platform::Surface::Format::kRgb32);
    page.Draw(dc, 0, {0, 0, 800, 600});
}

std::string Images(int count, const char* extension) {
    std::string html = "<body>";
    // Each picture gets a number of its own, so no two addresses in one run are the same.
    for (int i = 0; i < count; ++i) html += "<img src='p" + std::to_string(i) + extension + "'>";
    return html;
}

struct Case {
    // Also the key under which the case's times and memory are recorded, so it must be unique.
    const char* name;
    std::string html;
    std::vector<std::string> pictures;
};

std::vector<Case>& Pages() {
    // Built on the first call only. BM_Page calls this before its loop, so making the pictures is
    // not part of any timing.
    static std::vector<Case> pages = [] {
        const std::vector<std::uint8_t> small = Png(64, 48), dot = Png(1, 1), claim = ClaimingPng(4096, 4096);
        const std::string smallText(small.begin(), small.end()), dotText(dot.begin(), dot.end()),
            claimText(claim.begin(), claim.end());
        std::vector<Case> list;
        list.push_back({"ordinary page", Images(12, ".png") + Images(4, ".jpg"), {smallText, OrdinaryJpeg()}});
        // A 1 x 1 picture tiled over 8 million pixels, and over 32 million in the next case,
        // though only 800 x 600 are drawn. Cost that grows with the box and not with the view
        // shows up between the two.
        list.push_back({"tiled 8000x1000",
                        "<div style='width:8000px;height:1000px;background:url(t.png)'></div>", {dotText}});
        list.push_back({"tiled 8000x4000",
                        "<div style='width:8000px;height:4000px;background:url(t.png)'></div>", {dotText}});
        // Each claims 16,777,216 pixels, four times what one picture may have.
        list.push_back({"64 PNGs claiming 4096x4096", Images(64, ".png"), {claimText}});
        list.push_back({"50 JPEGs claiming 2048x2048", Images(50, ".jpg"), {ClaimingJpeg()}});
        return list;
    }();
    return pages;
}

void RecordCase(const std::string& name, double seconds, long long peakExtra) {
    // The summary looks figures up by these exact suffixes. Memory is turned from bytes into units
    // of 1,048,576.
    bench_ratio::RecordSample(name + " s", seconds);
    bench_ratio::RecordSample(name + " MB", double(peakExtra) / (1 << 20));
}

void BM_Page(benchmark::State& state) {
    const Case& c = Pages()[std::size_t(state.range(0))];
    state.SetLabel(c.name);
    for (auto _ : state) {
        const long long before = ResidentBytes();
        ResetPeak();
        // CPU time of this thread, so waiting and other processes don't count.
        const double start = bench_ratio::ThreadCpuSeconds();
        ShowPage(c.html, c.pictures);
        RecordCase(c.name, bench_ratio::ThreadCpuSeconds() - start, PeakBytes() - before);
    }
}
// The range indexes the list in Pages, so a case added there needs a higher upper end here.
BENCHMARK(BM_Page)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(5);

// Archives: an ordinary world of 200 files of 5 MB against 200 entries sharing one entry's data.
struct Archives {
    stdfs::path root = stdfs::temp_directory_path() / ("bench_hostile_" + std::to_string(::getpid()));
    std::string ordinary, overlapping;
    Archives() {
        stdfs::create_directories(root / "w");
        // 5,242,880 zero bytes, which pack very small. The 200 files take about 1 GB unpacked, so
        // the temporary folder needs that much room until they are deleted.
        const std::string zeros(5 << 20, '\0');
        for (int i = 0; i < 200; ++i) std::ofstream(root / "w" / ("f" + std::to_string(i) + ".bin"), std::ios::binary) << zeros;
        ordinary = (root / "ordinary.zip").string();
        overlapping = (root / "overlapping.zip").string();
        // Changing folder first makes the archive store names such as w/f0.bin instead of full
        // paths. The && chain stops at the first failing command, and its status then aborts the
        // benchmark.
        const std::string make = "cd " + root.string() + " && zip -q -9 -r ordinary.zip w && python3 " +
                                 MORVANE_SOURCE_DIR + "/tests/netlib/services/make_zips.py " + root.string() +
                                 " >/dev/null";
        if (std::system(make.c_str()) != 0) std::abort();
        stdfs::remove_all(root / "w");
    }
    ~Archives() { stdfs::remove_all(root); }
};

Archives& TheArchives() {
    static Archives archives;
    return archives;
}

// Opening and reading every entry, as the installer's checks do before anything is written.
void ReadAll(const std::string& path) {
    platform::ZipArchive zip;
    // An archive refused on opening ends here, so the refusal itself is what gets timed.
    if (zip.Open(path) != platform::ZipOpenError::kNone) return;
    // Unpacked data is dropped piece by piece, so the peak shows the reader's own memory. Read's
    // result is ignored, so one bad entry doesn't keep the rest from being tried.
    for (std::int64_t i = 0; i < zip.Count(); ++i) zip.Read(i, [](const char*, std::size_t) { return true; });
}

void BM_Archive(benchmark::State& state) {
    const bool hostile = state.range(0) == 1;
    // Both archives are made on the first call, which is outside the timed loop.
    const std::string& path = hostile ? TheArchives().overlapping : TheArchives().ordinary;
    const std::string name = hostile ? "overlapping archive" : "ordinary archive";
    state.SetLabel(name);
    for (auto _ : state) {
        const long long before = ResidentBytes();
        ResetPeak();
        const double start = bench_ratio::ThreadCpuSeconds();
        ReadAll(path);
        RecordCase(name, bench_ratio::ThreadCpuSeconds() - start, PeakBytes() - before);
    }
}
BENCHMARK(BM_Archive)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The table of extra costs, and last the worst extra time of a hostile case.
struct Summary {
    Summary() { bench_ratio::Times(); }
    ~Summary() {
        // Starting from zero means a hostile case cheaper than the ordinary one never gives a
        // negative worst figure.
        double worstSeconds = 0, worstMegabytes = 0;
        const double pageSeconds = bench_ratio::Get("ordinary page s"), pageMb = bench_ratio::Get("ordinary page MB");
        for (const Case& c : Pages()) {
            if (c.name == std::string("ordinary page")) continue;
            const double s = bench_ratio::Get(std::string(c.name) + " s") - pageSeconds;
            const double mb = bench_ratio::Get(std::string(c.name) + " MB") - pageMb;
            std::printf("%-30s extra %.4f s, %.1f MB\n", c.name, s, mb);
            worstSeconds = std::max(worstSeconds, s);
            worstMegabytes = std::max(worstMegabytes, mb);
        }
        // The archive is set against the ordinary archive and not the ordinary page, so that like
        // is compared with like.
        const double zipSeconds = bench_ratio::Get("overlapping archive s") - bench_ratio::Get("ordinary archive s");
        const double zipMb = bench_ratio::Get("overlapping archive MB") - bench_ratio::Get("ordinary archive MB");
        std::printf("%-30s extra %.4f s, %.1f MB\n", "overlapping archive", zipSeconds, zipMb);
        worstSeconds = std::max(worstSeconds, zipSeconds);
        worstMegabytes = std::max(worstMegabytes, zipMb);
        std::printf("worst hostile extra: %.4f s, %.1f MB\n", worstSeconds, worstMegabytes);
        std::fflush(stdout);
    }
} summary;

}  // namespace

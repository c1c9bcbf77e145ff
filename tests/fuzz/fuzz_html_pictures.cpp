// A page and its pictures as the page control takes them: the page parsed and laid out, each
// picture it names decoded within what is left of the page's picture budget, set, and the page drawn
// again. The input is the page, a form feed, then the bytes every picture is made of.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/html_view.h"
#include "platform/png_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 64 * 1024) return 0;
    const int width = 40 + data[0] * 4;
    std::string html(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::uint8_t> picture;
    if (const std::size_t cut = html.find('\f'); cut != std::string::npos) {
        picture.assign(html.begin() + std::ptrdiff_t(cut) + 1, html.end());
        html.resize(cut);
    }
    platform::HtmlLimits limits;
    limits.maxImagePixels = 256 * 256;
    limits.maxPagePicturePixels = 2 * 256 * 256;
    std::vector<std::string> asked;
    platform::HtmlDocument page;
    page.SetLimits(limits);
    page.SetImageRequest([&](const std::string& url) { asked.push_back(url); });
    page.Load(html, "http://a.test/dir/page.htm");
    page.Layout(width);
    std::int64_t decoded = 0;
    for (std::size_t i = 0; i < asked.size() && i < 8; ++i) {
        const std::int64_t budget =
            std::min<std::int64_t>(limits.maxImagePixels, limits.maxPagePicturePixels - decoded);
        if (budget <= 0) break;
        platform::Surface surface;
        if (!platform::DecodePng(picture, surface, nullptr, budget)) continue;
        decoded += std::int64_t(surface.Width()) * surface.Height();
        page.SetImage(asked[i], std::move(surface));
    }
    const int height = page.Layout(width);
    platform::MemoryDeviceContext dc(width, 64, platform::Surface::Format::kRgb32);
    page.Draw(dc, height / 3, {0, 0, width, 64});
    return 0;
}

// Web pages: parsing, layout at a width taken off the input, the link list, a point look-up and
// drawing into a small picture. Bytes after a form feed are every outside style sheet the page
// names, given at once or later.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device_context.h"
#include "platform/html_view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 64 * 1024) return 0;
    const int width = 40 + data[0] * 4;
    std::string html(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string css;
    if (const std::size_t cut = html.find('\f'); cut != std::string::npos) {
        css = html.substr(cut + 1);
        html.resize(cut);
    }
    const bool later = (data[0] & 1) != 0;
    std::vector<std::string> asked;
    platform::HtmlDocument page;
    platform::HtmlLimits limits;
    limits.maxStyleSheetsPerPage = 4;  // each arriving sheet parses the page again
    page.SetLimits(limits);
    page.SetStyleSheetSource([&](const std::string& url, std::string& text) {
        asked.push_back(url);
        text = css;
        return !later;
    });
    page.Load(html, "http://a.test/dir/page.htm");
    for (std::size_t i = 0; i < asked.size() && i < 4; ++i) {
        const std::string url = asked[i];  // a new parse may ask for more
        page.SetStyleSheet(url, css);
    }
    const int height = page.Layout(width);
    for (int i = 0; i < page.LinkCount() && i < 64; ++i) {
        page.LinkUrl(i);
        page.LinkRect(i);
    }
    page.LinkAt({width / 2, height / 2});
    platform::MemoryDeviceContext dc(width, 64, platform::Surface::Format::kRgb32);
    page.Draw(dc, height / 3, {0, 0, width, 64});
    return 0;
}

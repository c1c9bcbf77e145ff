// Web pages: parsing, layout at a width taken off the input, the link list, a point look-up and
// drawing into a small picture.
#include <cstdint>
#include <string>

#include "platform/device_context.h"
#include "platform/html_view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 64 * 1024) return 0;
    const int width = 40 + data[0] * 4;
    const std::string html(reinterpret_cast<const char*>(data) + 1, size - 1);
    platform::HtmlDocument page;
    page.Load(html, "http://a.test/dir/page.htm");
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

// A scene script's shop offer: any text, at most 4,000 characters of 4-digit hexadecimal ids.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontend/view_panels.h"

namespace {
constexpr std::int32_t kFirstItem = 1;
constexpr std::int32_t kLastItem = 5119;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetShopItems(std::string_view(reinterpret_cast<const char*>(data), size));
    const ViewPanelState& state = ThePanelState();
    for (int i = 0; i < state.shopCount; ++i)
        if (state.shopItems[std::size_t(i)] < kFirstItem || state.shopItems[std::size_t(i)] > kLastItem)
            __builtin_trap();
    return 0;
}

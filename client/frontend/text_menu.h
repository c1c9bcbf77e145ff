#pragma once
// client/frontend holds the front-end screens and view panels, the vessa picker and creation,
// skins, the character card and small controls.
//
// The animated text items of the front-end screens: one shared array of 100 items that slide and
// grow into place, drawn over the screen's picture. Hit-testing posts an item's message.

#include <cstdint>
#include <string>

#include "platform/gdi.h"
#include "platform/types.h"

namespace platform {
class DeviceContext;
}

inline constexpr int kTextMenuItemCount = 100;

enum TextMenuFlag : std::uint32_t {
    kTextGoneAtEnd = 0x004,
    kTextRightAlign = 0x020,
    kTextCentre = 0x040,
    kTextBottom = 0x080,
    kTextVCentre = 0x100,
    kTextShadow = 0x200,
    kTextClickable = 0x400,
    kTextEndSound = 0x800,
};

struct TextMenuItem {
    std::int32_t state = 0;  // 0 free, 1 animating, 2 finished and shown, 3 gone
    std::int32_t group = 0;
    std::uint32_t flags = 0;
    std::uint32_t startTime = 0;
    std::uint32_t duration = 0;
    std::string text;
    std::string face;
    platform::Colour colour = 0;
    int startSize = 0, startX = 0, startY = 0;
    int endSize = 0, endX = 0, endY = 0;
    int size = 0, x = 0, y = 0;
    platform::WindowHandle target = platform::kNoWindow;
    std::uint32_t message = 0;
    std::intptr_t value = 0;
    platform::Rect hit;
};

class CTextMenuWnd {
public:
    ~CTextMenuWnd();
    // The first free (0 or 3) slot, or -1 when all are in use.
    int AddItem(int group, std::uint32_t flags, std::uint32_t duration, const std::string& text,
                const std::string& face, platform::Colour colour, int startSize, int startX, int startY,
                int endSize, int endX, int endY, platform::WindowHandle target = platform::kNoWindow,
                std::uint32_t message = 0, std::intptr_t value = 0);
    void RemoveGroup(int group);
    int DrawAll(platform::DeviceContext& dc, const platform::Rect& client, int group, std::uint32_t now);
    // Posts the first clickable item's message under the point; 1 when one was hit.
    int HitTest(int x, int y);
    void SetClientSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    void DrawItem(platform::DeviceContext& dc, TextMenuItem& item);
    int width_ = 100;
    int height_ = 100;
};

TextMenuItem& TextMenuItemAt(int slot);
int CountAnimatingTextMenuItems();

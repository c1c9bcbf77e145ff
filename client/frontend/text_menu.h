#pragma once
// client/frontend holds the front-end screens and view panels, the vessa picker and creation,
// skins, the character card and small controls.
//
// The animated text items of the front-end screens: one shared array of 100 items that slide and
// grow into place, wobble under the mouse, and post their message when clicked. The scene's
// message lines use the same array under their own groups.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/gdi.h"
#include "platform/types.h"

namespace platform {
class DeviceContext;
}

inline constexpr int kTextMenuItemCount = 100;
inline constexpr int kTextFaceChars = 80;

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

enum TextMenuState : std::int32_t {
    kTextFree = 0,
    kTextAnimating = 1,
    kTextFinished = 2,
    kTextGone = 3,
};

// The hovered item's colour.
inline constexpr platform::Colour kTextHoverColour = platform::Rgb(255, 204, 0);

struct TextMenuItem {
    std::int32_t state = kTextFree;
    std::int32_t group = 0;
    std::uint32_t flags = 0;
    std::uint32_t startTime = 0;
    std::uint32_t duration = 0;
    std::string text;
    std::string face;  // at most 79 characters
    platform::WindowHandle target = platform::kNoWindow;
    std::uint32_t message = 0;
    std::intptr_t value = 0;
    platform::Rect hit;
    int startSize = 0, startX = 0, startY = 0;
    platform::Colour colour = 0;
    int endSize = 0, endX = 0, endY = 0;
    platform::Colour firstColour = 0;
    platform::Font cachedFont;
    int cachedFontSize = -1;
    int size = 0, x = 0, y = 0;
    platform::Colour currentColour = 0;
    // What the last draw of the item's group showed, so an idle screen need not be drawn again.
    bool shown = false;
    bool drawnHovered = false;
};

// from + (to - from) * elapsed / duration, from before the start and to after the end.
int InterpolateTextMenuValue(const TextMenuItem& item, int from, int to, std::uint32_t t);
// Moves the item to t; at the end it becomes finished (or gone with 0x004) and plays its one end
// sound. Returns the state.
int AdvanceTextMenuItem(int slot, std::uint32_t t);

class CTextMenuWnd {
public:
    // Frees every item of the shared array; a second instance's end frees nothing twice.
    ~CTextMenuWnd();
    // The first free (0 or 3) slot, or -1 when all are in use.
    int AddItem(int group, std::uint32_t flags, std::uint32_t duration, const std::string& text,
                const std::string& face, platform::Colour colour, int startSize, int startX, int startY,
                int endSize, int endX, int endY, platform::WindowHandle target = platform::kNoWindow,
                std::uint32_t message = 0, std::intptr_t value = 0);
    void RemoveGroup(int group);
    int DrawAll(platform::DeviceContext& dc, int left, int top, int right, int bottom, int group,
                std::uint32_t now);
    int DrawAll(platform::DeviceContext& dc, const platform::Rect& client, int group, std::uint32_t now) {
        return DrawAll(dc, client.left, client.top, client.right, client.bottom, group, now);
    }
    // Whether drawing these groups now would show anything else than their last DrawAll did: an
    // item moves, wobbles under the mouse, gained or lost the hover, came, went or was changed.
    bool NeedsRedraw(std::initializer_list<int> groups) const;
    // Posts the first clickable item's message under the point; 1 when one was hit.
    int HitTest(int x, int y);
    // The keyboard's choice among the clickable items of the groups, top to bottom: step 1 the next,
    // -1 the one before (round the ends). It shows as the mouse's hover does.
    void MoveKeyChoice(int step, std::initializer_list<int> groups);
    // Posts the chosen item's message as its click does; 1 when one was chosen.
    int PressKeyChoice();
    void ClearKeyChoice() { keyChoice_ = -1; }
    bool HasKeyChoice() const;
    void SetClientSize(int width, int height);
    void DrawItem(platform::DeviceContext& dc, const platform::Rect& client, int slot, std::uint32_t t);

private:
    int width_ = 100;
    int height_ = 100;
    std::uint32_t drawnRevision_ = ~0u;
    int keyChoice_ = -1;
    bool IsHovered(int slot) const;
};

// Read-only view of a slot for callers that draw or test; slots outside 0..99 give an empty item.
const TextMenuItem& TextMenuItemAt(int slot);
int CountAnimatingTextMenuItems();
// The accessors do nothing (or give empty values) for slots outside 0..99.
std::string DetachTextMenuItemText(int slot);
void SetTextMenuItemText(int slot, std::string text);
platform::Colour GetTextMenuItemColor(int slot);
void SetTextMenuItemColor(int slot, platform::Colour colour);
int GetTextMenuItemState(int slot);
// Where the hover test takes the cursor from, in the main frame's client coordinates; tests may
// point it elsewhere.
platform::Point TextMenuCursor();

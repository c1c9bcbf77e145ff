/*
 * Shows the scene's text as numbered groups in one text menu: the story lines, which scroll
 * upwards, and a floating line that blinks and expires. SetSceneLineText is the common way in;
 * SetSceneMessageLine adds the check for a scene, and ShowFloatingMessage adds a sound and the
 * start time. ScrollSceneLines moves the story up and drops an expired floating line, so it has to
 * be called from time to time. DrawSceneLines paints the groups into an image.
 */
#include "play/scene/scene_lines.h"

#include "core/vessas_view.h"
#include "frontend/text_menu.h"
#include "image/cdib.h"
#include "platform/clock.h"
#include "play/play_rules.h"
#include "play/scene/scene_window.h"
#include "sound/sound_tables.h"

namespace {

constexpr std::uint32_t kLineFlags = kTextShadow;
constexpr int kLineSize = 450;
constexpr int kLineStartX = 1002;  // slides in from beyond the right edge
constexpr int kLineEndX = 2;
constexpr int kThousandths = 1000;
constexpr std::uint32_t kFloatingColour = 255;
constexpr int kFloatingSound = 64;
constexpr int kPlayOnce = 1;
constexpr char kLineFace[] = "Tempus Sans ITC";
constexpr int kLineGroupCount = kSceneStoryLines + 1;

// Never destroyed: the items it frees at its end live in the shared array, which may go first.
CTextMenuWnd& Lines() {
    static CTextMenuWnd* lines = new CTextMenuWnd;
    return *lines;
}

// A line counts as shown only while its item is animating or finished; items in other states are
// passed over.
int SlotOfLine(int n) {
    for (int i = 0; i < kTextMenuItemCount; ++i) {
        const TextMenuItem& item = TextMenuItemAt(i);
        if (item.group == n && (item.state == kTextAnimating || item.state == kTextFinished)) return i;
    }
    return -1;
}

// Heights are thousandths of the client area; with 10 rows, row 3 would lie at 300.
int RowY(int p) {
    return p * kThousandths / kSceneLineRows;
}

void AddLine(int n, int y, const std::string& text, std::uint32_t colour, std::uint32_t duration) {
    Lines().AddItem(n, kLineFlags, duration, text, kLineFace, colour, kLineSize, kLineStartX, y, kLineSize,
                    kLineEndX, y);
}

// Lines 1..4 move up to 0..3; line 4 keeps its own until the caller replaces it.
void MoveLinesUp() {
    // Going from the top down, each line is read by the one above before its own turn to be
    // overwritten.
    for (int n = 0; n + 1 < kSceneStoryLines; ++n) {
        const int from = SlotOfLine(n + 1);
        const int to = SlotOfLine(n);
        const std::string text = from >= 0 ? TextMenuItemAt(from).text : std::string();
        const std::uint32_t colour = from >= 0 ? TextMenuItemAt(from).firstColour : 0;
        // A line already on show changes its text in place and does not slide in again. Otherwise
        // the group is rebuilt with a duration of 1, and an empty source just clears it.
        if (to >= 0 && !text.empty()) {
            SetTextMenuItemText(to, text);
            SetTextMenuItemColor(to, colour);
        } else {
            const int y = to >= 0 ? TextMenuItemAt(to).endY : RowY(n);
            Lines().RemoveGroup(n);
            if (!text.empty()) AddLine(n, y, text, colour, 1);
        }
    }
}

}  // namespace

std::uint32_t& FloatingLineTick() {
    static std::uint32_t tick = 0;
    return tick;
}

void SetSceneLinesSize(int width, int height) {
    Lines().SetClientSize(width, height);
}

void SetSceneLineText(CSceneWnd* window, int n, int p, std::string_view text, std::uint32_t colour) {
    if (n < 0 || n >= kLineGroupCount) return;
    const int y = RowY(p);
    // Only writing to the last story line while it is occupied pushes the others up; writing to
    // another number replaces that line. The move must come before RemoveGroup, since it reads the
    // text about to be removed.
    if (n == kSceneStoryLines - 1 && SlotOfLine(n) >= 0) MoveLinesUp();
    Lines().RemoveGroup(n);
    // Empty text therefore clears the line, without renewing the window's lastLineTick.
    if (text.empty()) return;
    if (window) window->lastLineTick = platform::clock::TickCount();
    AddLine(n, y, std::string(text), colour, kSceneLineAnimationMs);
}

void SetSceneMessageLine(int line, int row, std::string_view text, std::uint32_t colour) {
    CSceneWnd* wnd = TheSceneFightState().sceneWindow;
    if (!wnd || !IsInScene()) return;
    SetSceneLineText(wnd, line, row, text, colour);
}

void ShowFloatingMessage(std::string_view text) {
    SetSceneMessageLine(kFloatingLine, kFloatingLine, text, kFloatingColour);
    PlaySoundId(kFloatingSound, kPlayOnce, 0);
    FloatingLineTick() = platform::clock::TickCount();
}

void ScrollSceneLines(CSceneWnd*) {
    MoveLinesUp();
    // MoveLinesUp leaves the last line in place, so without this its text would show twice.
    Lines().RemoveGroup(kSceneStoryLines - 1);
    std::uint32_t& floating = FloatingLineTick();
    // A tick of 0 means no floating line. The age is checked only here, so the line can outlast
    // its time until the next scroll.
    if (floating != 0 && platform::clock::TickCount() - floating > kFloatingLineMs) {
        floating = 0;
        Lines().RemoveGroup(kFloatingLine);
    }
}

void ClearSceneLines() {
    for (int n = 0; n < kLineGroupCount; ++n) Lines().RemoveGroup(n);
    FloatingLineTick() = 0;
}

std::string SceneLineText(int n) {
    const int slot = SlotOfLine(n);
    return slot >= 0 ? TextMenuItemAt(slot).text : std::string();
}

void DrawSceneLines(CDIB& image, std::uint32_t now) {
    platform::DeviceContext* dc = image.Dc();
    if (!dc) return;
    const platform::Rect client{0, 0, image.GetWidth(), image.GetHeight()};
    // Positions are relative, so the client size follows the image before anything is drawn.
    Lines().SetClientSize(client.right, client.bottom);
    for (int n = 0; n < kSceneStoryLines; ++n) Lines().DrawAll(*dc, client, n, now);
    // Testing a bit of the time makes the line appear and vanish as the clock runs, with no timer
    // of its own.
    if (now & kFloatingBlinkBit) Lines().DrawAll(*dc, client, kFloatingLine, now);
}

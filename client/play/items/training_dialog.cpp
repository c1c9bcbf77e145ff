/*
 * Routes window messages for dialogs whose clickable spots are drawn on a canvas rather than made
 * of child controls. SkillTrainingDialog::WindowProc offers each message to HandleSpotMessage
 * first and goes on to its own cases only when that returns false. Derived dialogs supply the
 * drawing, the layout and the hit test, and hover_ carries the current spot from the mouse
 * handling to them. A skill dialog's pointer is published in registered_ during initialisation and
 * withdrawn when its window or the object goes away, whichever comes first.
 */
#include "play/items/training_dialog.h"

#include <algorithm>

#include "core/window_positions.h"
#include "frontend/shadow_text.h"
#include "image/game_palette.h"
#include "platform/device_context.h"
#include "platform/message_ids.h"
#include "play/items/canvas_paint.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"

namespace {

constexpr int kTrainingHoverSound = 11;
constexpr char kFace[] = "Tempus Sans ITC";
constexpr platform::Colour kOrange = 0x00CCFF;
constexpr unsigned kFlags = platform::kDtWordBreak | platform::kDtNoPrefix;

}  // namespace

void TrainingDialog::LoadBorder() {
    background_.Load(ArtPath("shopSquareBorder256.bmp"), GamePalettePointer());
}

void TrainingDialog::CreateCanvas() {
    const platform::Rect c = GetClientRect();
    canvas_.Create(std::max(1, c.Width()), std::max(1, c.Height()), 0, GamePalettePointer());
}

bool TrainingDialog::PaintBorder() {
    if (!canvas_.IsLoaded()) return false;
    FillWithBorder(canvas_, background_);
    return true;
}

bool TrainingDialog::HandleSpotMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                                       std::intptr_t& result) {
    using namespace platform;
    // Signed halves matter because screen coordinates turn negative on a monitor left of or above
    // the primary one.
    const Point p{LowSigned(lParam), HighSigned(lParam)};
    switch (message) {
        case WM_ERASEBKGND:
        case WM_PAINT:
            result = PaintCanvasMessage(*this, canvas_, message, [this] { Paint(); });
            return true;
        case WM_MOUSEMOVE:
            // Acts only when the spot changes, so moving about within one spot neither repeats the
            // sound nor repaints. Leaving a spot for -1 repaints silently.
            if (SpotAt(p) != hover_) {
                hover_ = SpotAt(p);
                if (hover_ >= 0 && hoverSound_ >= 0) PlaySoundId(hoverSound_, 1, 0);
                InvalidateRect(nullptr, false);
            }
            result = 0;
            return true;
        case WM_NCHITTEST:
            // Hit-test points arrive in screen coordinates, unlike those of mouse moves. Over a
            // spot the message is left unanswered, so the area stays client and receives clicks;
            // elsewhere client becomes caption, which makes the system drag the window.
            if (SpotAt(ScreenToClient(p)) >= 0) return false;
            result = Dialog::WindowProc(message, wParam, lParam);
            if (result == HTCLIENT) result = HTCAPTION;
            return true;
        default:
            return false;
    }
}

// Both the key's pointer and the reference to the caller's variable are kept, so each must outlive
// the dialog.
SkillTrainingDialog::SkillTrainingDialog(const platform::DialogTemplate& dialog, const char* positionKey,
                                         platform::Window*& registered)
    : TrainingDialog(dialog, kTrainingHoverSound), positionKey_(positionKey), registered_(registered) {}

SkillTrainingDialog::~SkillTrainingDialog() {
    // The variable may name another dialog by now, and that one must stay registered.
    if (registered_ == this) registered_ = nullptr;
}

bool SkillTrainingDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    registered_ = this;
    RestoreWindowPosition(*this, positionKey_);
    LoadBorder();
    Layout();
    return false;
}

// Hides without destroying, so the dialog stays registered and its position is not saved until
// WM_DESTROY.
void SkillTrainingDialog::OnOK() {
    PlaySoundByName("CloseDialog.wav");
    ShowWindow(platform::SW_HIDE);
}

void SkillTrainingDialog::OnCancel() {
    ShowWindow(platform::SW_HIDE);
}

void SkillTrainingDialog::DrawTitle(platform::DeviceContext& dc, const char* title) {
    DrawShadowText(dc, title_, title, kOrange, kFace, -190, 1, kFlags);
}

void SkillTrainingDialog::DrawHint(platform::DeviceContext& dc, const std::string& hint) {
    DrawShadowText(dc, hint_, hint, kOrange, kFace, -120, 1, kFlags);
}

std::intptr_t SkillTrainingDialog::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                              std::intptr_t lParam) {
    using namespace platform;
    std::intptr_t result = 0;
    if (HandleSpotMessage(message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_SIZE:
            Layout();
            break;
        case WM_CLOSE:
            OnOK();
            return 0;
        case WM_DESTROY:
            // The window still exists during WM_DESTROY, so its position can still be read here.
            SaveWindowPosition(*this, positionKey_);
            if (registered_ == this) registered_ = nullptr;
            break;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}

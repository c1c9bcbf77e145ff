/*
 * Shows a modal message box and returns the code of the button that closed it. GameMessageBox sets
 * the modal mark, builds the dialog and blocks in DoModal. While the dialog starts, the text is
 * measured and the window, the text areas and the buttons are all placed from that one
 * measurement; painting then reuses the stored areas. Clicks come back through the window
 * procedure, which turns Yes and No into result codes and leaves the other buttons largely to the
 * base dialog.
 */
#include "core/game_message_box.h"

#include <algorithm>

#include "core/frame_services.h"
#include "core/main_frame.h"
#include "frontend/shadow_text.h"
#include "image/game_palette.h"
#include "platform/controls_common.h"
#include "platform/device_context.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"
#include "resources/client_resources.h"
#include "sound/sound_services.h"
#include "world/art_path.h"

namespace {

constexpr const char* kFace = "Tempus Sans ITC";
constexpr int kTextTenths = 120;
constexpr int kCaptionTenths = 140;
constexpr int kMargin = 30;
constexpr int kTextTop = 70;
// One margin of 30 on each side of the text.
constexpr int kExtraWidth = 60;
// Leaves room for the caption above the text and the button row below: the buttons span h + 88 to
// h + 113, and the box is h + 135 high.
constexpr int kExtraHeight = 135;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 25;
constexpr int kButtonTopBelowText = 88;
// A button's width of 70 plus a gap of 17.
constexpr int kButtonStep = 87;
// Result codes, distinct from the control ids kIdcYes and kIdcNo that the buttons carry.
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
constexpr platform::Colour kCaptionColour = platform::Rgb(255, 0, 0);
constexpr platform::Colour kTextColour = platform::Rgb(255, 255, 0);

// Sets the modal mark for the box's life, as the frame tick reads it; a box over another modal
// dialog leaves that dialog's mark standing.
struct ModalMark {
    // The old value is stored before the body sets the mark, so a box opened over another dialog
    // stores true and later puts true back.
    ModalMark() : before(ModalDialogOpen()) { ModalDialogOpen() = true; }
    ~ModalMark() { ModalDialogOpen() = before; }
    bool before;
};

}  // namespace

CGameMessageBoxDlg::CGameMessageBoxDlg(platform::Window* parent, std::string_view text,
                                       std::string_view caption, int type)
    : platform::Dialog(kMessageBoxDialogId, parent, &ClientResources()),
      type_(type),
      caption_(caption),
      text_(text) {}

// Lays the box out from the measured text. For text 40 high and no wider than 389, the window is
// 449 by 175, the buttons start at 128 and the rightmost one ends at 419.
bool CGameMessageBoxDlg::OnInitDialog() {
    using namespace platform;
    platform::Dialog::OnInitDialog();
    border_.Load(ArtPath("shopBorder256.bmp"), GamePalettePointer());
    // Painted, not shown in a title bar, yet the box is known by its caption as a plain one is.
    SetWindowText(caption_);
    Font font = CreatePointFont(ScaleFont(kTextTenths), kFace);
    for (int id : {IDOK, IDCANCEL, kIdcYes, kIdcNo})
        if (auto* button = Item<Control>(id)) button->SetFont(font);

    MemoryDeviceContext dc;
    dc.SelectFont(font);
    // The width is the wrapping limit; the calculating DrawText draws nothing and fills in the
    // height.
    Rect measure{0, 0, kMessageBoxTextWidth, 0};
    dc.DrawText(text_, measure, kDtWordBreak | kDtCalcRect | kDtNoPrefix);
    // A single word longer than the limit can widen the measured area, and the box grows with it.
    const int w = std::max(kMessageBoxTextWidth, measure.Width());
    const int h = measure.Height();
    // The caption borrows the text's height, which may not fit its larger letters; painting
    // without clipping keeps them whole.
    captionRect_ = {kMargin, kMargin, kMargin + w, kMargin + h};
    textRect_ = {kMargin, kTextTop, kMargin + w, kTextTop + h};
    SetWindowPos(nullptr, 0, 0, w + kExtraWidth, h + kExtraHeight, SWP_NOMOVE | SWP_NOZORDER);
    // Centring needs the final size, so it follows the resize.
    CenterWindow();

    const int right = kMargin + w;
    const int top = h + kButtonTopBelowText;
    auto place = [&](int id, int slot) {  // slot 0 right, 1 middle, 2 left
        if (Window* b = GetDlgItem(id)) {
            // With right at 419, slot 1 ends at 332 and slot 2 at 245.
            int r = right - slot * kButtonStep;
            b->MoveWindow(Rect{r - kButtonWidth, top, r, top + kButtonHeight});
            b->ShowWindow(SW_SHOW);
        }
    };
    auto disable = [&](int id) {
        if (Window* b = GetDlgItem(id)) b->EnableWindow(false);
    };
    // All four start hidden and place shows those the type uses, so an unknown type ends with
    // none.
    for (int id : {IDOK, IDCANCEL, kIdcYes, kIdcNo})
        if (Window* b = GetDlgItem(id)) b->ShowWindow(SW_HIDE);
    PlaySoundByName("MessageBox.wav");
    switch (type_) {
        case 0:
            place(IDOK, 0);
            break;
        case 1:
            place(IDOK, 1);
            place(IDCANCEL, 0);
            break;
        case 3:
            place(kIdcYes, 2);
            place(kIdcNo, 1);
            place(IDCANCEL, 0);
            // A hidden button still exists and could be triggered, so OK is disabled too where it
            // is no answer.
            disable(IDOK);
            SetDefID(kIdcYes);
            break;
        case 4:
            place(kIdcYes, 1);
            place(kIdcNo, 0);
            disable(IDOK);
            SetDefID(kIdcYes);
            break;
        default:
            break;
    }
    // The focus starts on the default answer, as the box's Enter would press it.
    if (type_ == 3 || type_ == 4) {
        if (Window* yes = GetDlgItem(kIdcYes)) GotoDlgCtrl(yes);
        // False tells the dialog that the focus has been set already; true below lets it choose.
        return false;
    }
    return true;
}

void CGameMessageBoxDlg::Paint() {
    using namespace platform;
    PaintDc dc(*this);
    Rect client = GetClientRect();
    // Without the picture the caption and text are still drawn.
    if (border_.IsLoaded() && border_.Dc())
        dc.StretchBlt(0, 0, client.Width(), client.Height(), border_.Dc(), 0, 0, border_.GetWidth(),
                      border_.GetHeight());
    // No prefix handling here, as in the measuring, so an ampersand is drawn as itself.
    const unsigned flags = kDtNoPrefix | kDtNoClip;
    DrawShadowText(dc, captionRect_, caption_, kCaptionColour, kFace, kCaptionTenths, -1, flags);
    DrawShadowText(dc, textRect_, text_, kTextColour, kFace, kTextTenths, 1, flags);
}

std::intptr_t CGameMessageBoxDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
    using namespace platform;
    switch (message) {
        case WM_ERASEBKGND:
            // Reports the background as erased, which avoids a flash before Paint covers the
            // client area with the picture.
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_NCHITTEST: {
            std::intptr_t hit = Dialog::WindowProc(message, wParam, lParam);
            // Bare client area counts as a title bar, so the box can be dragged by it.
            return hit == HTCLIENT ? HTCAPTION : hit;
        }
        case WM_COMMAND:
            if (HighWord(wParam) == BN_CLICKED) {
                int id = int(LowWord(wParam));
                if (id == kIdcYes || id == kIdcNo) {
                    // Yes and No are ended here with their own codes, 6 and 7; an OK click goes on
                    // to the base dialog.
                    EndDialog(id == kIdcYes ? kIdYes : kIdNo);
                    return 0;
                }
                // Escape (the hidden Cancel) closes a box that has no Cancel of its own: an OK box
                // as its OK, a Yes/No question as its No.
                if (id == IDCANCEL && (type_ == 0 || type_ == 4)) {
                    EndDialog(type_ == 0 ? IDOK : kIdNo);
                    return 0;
                }
            }
            break;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}

int GameMessageBox(platform::Window* parent, std::string_view text, std::string_view caption, int type) {
    // Declared before the box and so destroyed after it: the mark stands until the dialog is gone.
    ModalMark mark;
    CGameMessageBoxDlg box(parent, text, caption, type);
    return box.DoModal();
}

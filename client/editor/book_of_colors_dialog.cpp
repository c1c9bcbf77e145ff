/*
 * Shows a modal grid of swatches and lets each click change a chat colour or the chat font.
 * OnInitDialog lays out the rectangles once, and both painting and hit testing read that one
 * array, so what is drawn and what reacts to a click cannot drift apart. Clicks and the reset act
 * on the colours and font shared with the chat code, not on a private copy. OnOK then saves the
 * colours, applies the background and ends the dialog; closing the window takes the same path.
 */
#include "editor/book_of_colors_dialog.h"

#include <algorithm>

#include "chat/chat_pane.h"
#include "editor/editor_prompt.h"
#include "editor/editor_services.h"
#include "frontend/colour_table.h"
#include "frontend/shadow_text.h"
#include "platform/common_dialogs.h"
#include "platform/controls_common.h"
#include "platform/message_map.h"
#include "platform/window_dc.h"
#include "sound/sound_tables.h"
#include "world/book_of_options.h"

// The position in this list is the index passed to NamedColour and stored in by OnSwatchClicked,
// so the order must follow the colour table. Entries 16 and 17 must stay the background and the
// font, because kBackgroundSwatch and kFontSwatch single them out by number.
const char* const kSwatchNames[kBookSwatches] = {
    "News Reports", "Actor Text",  "Hero Names",  "My Text",    "Hero Text",  "Life & Death", "Whisper Text",
    "Gossip Text",  "Heart Text",  "Shield Text", "Dunce Text", "Bones Text", "Moon Text",    "Topper Text",
    "Flower Text",  "Cipher Text", "Background",  "Chat Font",  "Guild Text"};

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr platform::DialogItemTemplate kItems[] = {
    {ControlKind::kButton, kIdcBookReset, "Reset to Defaults", 6, 162, 80, 14, kTab},
    {ControlKind::kButton, platform::IDOK, "OK", 224, 162, 50, 14, kTab | platform::BS_DEFPUSHBUTTON},
};
constexpr platform::DialogTemplate kTemplate{kBookOfColorsTemplate,
                                             "Book of Colors",
                                             platform::WS_POPUP | platform::WS_CAPTION |
                                                 platform::WS_SYSMENU | platform::DS_MODALFRAME |
                                                 platform::DS_CENTER,
                                             0,
                                             0,
                                             280,
                                             182,
                                             kItems};
// In dialog units, not pixels. The area ends at 156, above the buttons that start at 162.
constexpr platform::Rect kSwatchUnits{6, 6, 274, 156};
// Four columns by five rows make 20 cells for 19 swatches, so the last cell stays empty.
constexpr int kColumns = 4;
constexpr int kRows = 5;
constexpr int kFrameInset = 6;
constexpr int kSwatchInset = 4;
constexpr platform::Colour kSwatchGrey = platform::Rgb(0x80, 0x80, 0x80);
constexpr platform::Colour kLightGrey = platform::Rgb(0xC0, 0xC0, 0xC0);
constexpr platform::Colour kBlack = platform::Rgb(0, 0, 0);
constexpr platform::Colour kPageColour = 0xf0fbff;
// A point is 1/72 inch, so these two convert between pixel heights and point sizes at a fixed 96
// pixels per inch.
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;

}  // namespace

CBookOfColorsDlg::CBookOfColorsDlg() : platform::Dialog(kTemplate) {}

const platform::MessageMap& CBookOfColorsDlg::GetMessageMap() const {
    using namespace platform;
    // Built on first use and shared by all instances; commands not listed here go on to the base
    // dialog's map.
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {OnCommand(kIdcBookReset, &CBookOfColorsDlg::OnReset)}};
    return map;
}

bool CBookOfColorsDlg::OnInitDialog() {
    // The conversion from dialog units to pixels needs the dialog's window, so the layout is done
    // here and not in the constructor.
    platform::Rect frame = MapDialogRect(kSwatchUnits);
    frame = {frame.left + kFrameInset, frame.top + kFrameInset, frame.right - kFrameInset,
             frame.bottom - kFrameInset};
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    for (int i = 0; i < kBookSwatches; ++i) {
        const int c = i % kColumns, r = i / kColumns;
        // Multiplying before dividing spreads the rounding over the columns: a width of 402 puts
        // the cell edges at 0, 100, 201, 301 and 402. The inset moves only the left and top edges,
        // which leaves a 4-pixel gap between neighbours.
        swatches_[std::size_t(i)] = {
            frame.left + width * c / kColumns + kSwatchInset, frame.top + height * r / kRows + kSwatchInset,
            frame.left + width * (c + 1) / kColumns, frame.top + height * (r + 1) / kRows};
    }
    return platform::Dialog::OnInitDialog();
}

int CBookOfColorsDlg::SwatchAt(int x, int y) const {
    for (int i = 0; i < kBookSwatches; ++i) {
        const platform::Rect& r = swatches_[std::size_t(i)];
        // The right and bottom edges are exclusive, matching the painted area. A point in a gap or
        // in the empty last cell matches nothing and gives -1.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
    }
    return -1;
}

void CBookOfColorsDlg::OnSwatchClicked(int swatch) {
    if (swatch == kFontSwatch) {
        ChatFontRecord record;
        ExchangeChatFont(0, record);
        platform::FontRequest request;
        if (!record.faceName.empty()) request.faceName = record.faceName;
        // The sign of the height is dropped first, so -16 and 16 both give 16 * 72 / 96 = 12
        // points. The division rounds down, and the floor of 1 keeps a tiny or zero height from
        // asking for size 0.
        request.pointSize = std::max(
            1, (record.height < 0 ? -record.height : record.height) * kPointsPerInch / kPixelsPerInch);
        request.weight = record.weight;
        request.italic = record.italic;
        if (platform::ChooseFont(this, request)) {
            record.faceName = request.faceName;
            // The reverse conversion, stored as a negative height, which in Windows fonts means
            // character height without the internal leading: 12 points become -16.
            record.height = -request.pointSize * kPixelsPerInch / kPointsPerInch;
            record.weight = request.weight;
            record.italic = request.italic;
            ExchangeChatFont(1, record);
        }
    } else if (swatch >= 0 && swatch < kBookSwatches) {
        platform::ColourRequest request;
        request.colour = NamedColour(swatch);
        // The two copies below rely on equal lengths; a picker with a different number of slots
        // stops the build here.
        static_assert(kCustomColourSlots == platform::kCustomColourCount,
                      "the picker's custom colours are kept");
        std::copy(CustomColours().begin(), CustomColours().end(), request.customColours.begin());
        if (platform::ChooseColour(this, request)) NamedColours()[std::size_t(swatch)] = request.colour;
        // Runs whether or not the picker was accepted, so custom slots changed in it are kept even
        // when the swatch keeps its colour.
        std::copy(request.customColours.begin(), request.customColours.end(), CustomColours().begin());
    }
    // The whole book is repainted because a new background colour fills all the other swatches
    // too.
    Invalidate();
}

void CBookOfColorsDlg::OnReset() {
    // Any answer but yes leaves both colours and font as they are.
    if (EditorAsk(
            "Do you wish to abandon your paltry attempts at selecting colors and revert to the most perfect "
            "and balanced palette ever seen by human eyes?",
            "Restore Perfect Colors", kBoxYesNo) != kAnswerYes)
        return;
    ResetCustomColors();
    SetChatFontName("Verdana");
    ResetChatFont();
    Invalidate();
}

// Nothing is gathered from the controls, since each click has already stored its choice.
void CBookOfColorsDlg::OnOK() {
    PlaySoundByName("CloseDialog.wav");
    SaveCustomColors();
    ApplyChatBackgroundColor();
    EndDialog(platform::IDOK);
}

void CBookOfColorsDlg::Paint() {
    platform::PaintDc dc(*this);
    PaintBookBackground(dc, GetClientRect());
    for (int i = 0; i < kBookSwatches; ++i) {
        const platform::Rect& r = swatches_[std::size_t(i)];
        // Each name is drawn on the chosen chat background, which previews how readable it will
        // be. The background swatch writes its name in that same colour, so it gets grey behind it
        // or the text would vanish.
        dc.FillSolidRect(r, i == kBackgroundSwatch ? kSwatchGrey : NamedColour(kBackgroundSwatch));
        dc.FillSolidRect({r.left, r.top, r.right, r.top + 1}, kLightGrey);
        dc.FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, kLightGrey);
        // The dark edges come after the light ones and so own the shared corner pixels, which
        // makes the swatch look raised.
        dc.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, kBlack);
        dc.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, kBlack);
        DrawShadowText(dc, r, kSwatchNames[i], NamedColour(i), "Tempus Sans ITC", -120, 0,
                       platform::kDtNoPrefix);
    }
}

std::intptr_t CBookOfColorsDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t lParam) {
    switch (message) {
        case platform::WM_PAINT:
            Paint();
            return 0;
        case platform::WM_LBUTTONUP: {
            const platform::Point p = platform::message_map_detail::PointOf(lParam);
            // Acts when the button is released; a click outside the swatches is swallowed without
            // effect.
            if (const int swatch = SwatchAt(p.x, p.y); swatch >= 0) OnSwatchClicked(swatch);
            return 0;
        }
        case platform::WM_CLOSE:
            OnOK();
            return 0;
        case platform::WM_CTLCOLORBTN:
        case platform::WM_CTLCOLORSTATIC:
        case platform::WM_CTLCOLORLISTBOX:
            // The controls sit on the book's page colour; edits keep the system's.
            if (auto* colours = reinterpret_cast<platform::ControlColours*>(wParam)) {
                colours->background = kPageColour;
                return 1;
            }
            break;
        default:
            break;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

// The parent is not used. The dialog can live on the stack because DoModal returns only after it
// has closed.
int RunBookOfColors(platform::Window* parent) {
    (void)parent;
    CBookOfColorsDlg book;
    return book.DoModal();
}

/*
 * Puts a BookOfOptions on screen as a list of on/off options and a combo box of themes.
 * Double-clicking a row toggles its option through book_, and a picked theme is held there until
 * OnOK accepts it and, if the art must change, posts a reload message to the main window. The
 * dialog draws its own page and theme label, so it takes over erasing and painting from the base
 * class.
 */
#include "world/book_of_options_dialog.h"

#include "platform/application.h"
#include "platform/controls_common.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/message_ids.h"
#include "platform/message_map.h"
#include "platform/window_dc.h"
#include "sound/sound_tables.h"
#include "world/options.h"

namespace {

constexpr platform::Colour kPageColour = platform::Rgb(255, 251, 240);
constexpr platform::Colour kLabelColour = platform::Rgb(255, 204, 0);
// The image list treats this colour as transparent, so the box and tick must be drawn in other
// colours.
constexpr platform::Colour kImageMask = platform::Rgb(0, 128, 128);
constexpr int kImageSide = 16;
constexpr int kColumnMargin = 20;
constexpr int kLabelPointSize = 90;
constexpr int kLabelShadow = 1;
constexpr const char* kColumnHeading = "Options: (double-click to toggle on or off)";
constexpr const char* kThemeLabel = "User Interface Theme:";

// The theme label lacks WS_VISIBLE because it only reserves a place: Paint reads its rectangle and
// draws the text there. The two buttons lack the style too, which leaves the title bar's close box
// as the visible way out.
const platform::DialogItemTemplate kItems[] = {
    {platform::ControlKind::kListView, kOptionsListId, "", 7, 7, 225, 150,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::WS_BORDER | platform::LVS_REPORT |
         platform::LVS_SINGLESEL | platform::LVS_SHOWSELALWAYS},
    {platform::ControlKind::kStatic, kThemeLabelId, "", 7, 165, 100, 12, platform::SS_LEFT},  // hidden
    {platform::ControlKind::kComboBox, kThemeComboId, "", 110, 163, 122, 80,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::CBS_DROPDOWNLIST | platform::WS_VSCROLL},
    {platform::ControlKind::kButton, platform::IDOK, "OK", 130, 184, 50, 14, platform::BS_DEFPUSHBUTTON},
    {platform::ControlKind::kButton, platform::IDCANCEL, "Cancel", 182, 184, 50, 14, platform::BS_PUSHBUTTON},
};

const platform::DialogTemplate kTemplate{
    kBookOfOptionsDialogId,
    "Book of Options",
    platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU | platform::DS_MODALFRAME,
    0,
    0,
    239,
    202,
    kItems};

// The off and on images: an empty box and a ticked one on the mask colour.
platform::Surface OnOffStrip() {
    // Two 16-pixel images side by side: the left one becomes image 0 (off) and the right one image
    // 1 (on), the values Row::image uses.
    platform::Surface strip(2 * kImageSide, kImageSide, platform::Surface::Format::kRgb32);
    const std::uint32_t mask = platform::ColourToPixel32(kImageMask);
    const std::uint32_t ink = platform::ToPixel32(64, 32, 0);
    const std::uint32_t paper = platform::ToPixel32(255, 255, 255);
    for (int y = 0; y < kImageSide; ++y)
        for (int x = 0; x < 2 * kImageSide; ++x) {
            // The column within the current image, so both halves get the same box.
            int cx = x % kImageSide;
            bool edge = cx == 2 || cx == 13 || y == 2 || y == 13;
            bool inside = cx > 2 && cx < 13 && y > 2 && y < 13;
            // An edge row or column runs the full width of the image, so the range test trims it
            // to the box: cx 0, y 2 lies on an edge row but outside 2..13 and gets the mask
            // colour.
            std::uint32_t v = edge && cx >= 2 && cx <= 13 && y >= 2 && y <= 13 ? ink : inside ? paper : mask;
            // The tick is a solid 6 by 6 block at 5..10 each way, in the right half only: x 21
            // gives cx 5 and is inked, while x 5 stays paper.
            bool tick = x >= kImageSide && cx > 4 && cx < 11 && y > 4 && y < 11;
            strip.Row32(y)[x] = tick ? ink : v;
        }
    return strip;
}

}  // namespace

const platform::DialogTemplate& BookOfOptionsTemplate() {
    return kTemplate;
}

CBookOfOptionsDlg::CBookOfOptionsDlg(platform::Window* parent) : platform::Dialog(kTemplate, parent) {}

bool CBookOfOptionsDlg::OnInitDialog() {
    // The list is given a pointer to images_ and draws from it after this method returns, so the
    // image list has to live as long as the control.
    images_.Create(kImageSide, kImageSide, kImageMask);
    images_.Add(OnOffStrip());
    if (auto* list = Item<platform::ListView>(kOptionsListId)) {
        list->SetImageList(&images_, platform::LVSIL_SMALL);
        list->InsertColumn(0, kColumnHeading, platform::LVCFMT_LEFT,
                           list->GetClientRect().Width() - kColumnMargin);
        for (std::size_t row = 0; row < book_.Rows().size(); ++row) {
            const auto& r = book_.Rows()[row];
            int item = list->InsertItem(int(row), r.label, r.image);
            // Each item carries its index into book_.Rows(), so ToggleSelected need not rely on
            // the item's position in the list.
            list->SetItemData(item, row);
        }
    }
    if (auto* combo = Item<platform::ComboBox>(kThemeComboId)) {
        for (std::size_t i = 0; i < book_.Themes().size(); ++i) {
            int at = combo->AddString(book_.Themes()[i]);
            combo->SetItemData(at, i);
        }
        // SelectedTheme is an index into Themes(). It serves as a combo position because the box
        // has no sort style and entries stay in the order added.
        combo->SetCurSel(book_.SelectedTheme());
    }
    return platform::Dialog::OnInitDialog();
}

void CBookOfOptionsDlg::ToggleSelected() {
    auto* list = Item<platform::ListView>(kOptionsListId);
    if (!list) return;
    // Searching from -1 starts at the top, and the list allows one selection, so this finds the
    // selected item. A double-click with nothing selected ends at the next test.
    int item = list->GetNextItem(-1, platform::LVNI_SELECTED);
    if (item < 0) return;
    int row = int(list->GetItemData(item));
    int id = book_.Toggle(row);
    // Toggle gives -1 for a row out of range, so the row lookup below is reached only with a valid
    // index.
    if (id < 0) return;
    list->SetItemImage(item, book_.Rows()[std::size_t(row)].image);
    // Toggle has already stored the new value, so GetOption passes on the state after the change.
    // The callback may be unset.
    if ((id == 0 || id == 32) && onHotKeyOption) onHotKeyOption(id, GetOption(id));
}

void CBookOfOptionsDlg::OnOK() {
    PlaySoundByName("CloseDialog.wav");
    // book_ and settings are still used after this call, so the base class's OnOK must not lead to
    // this object being deleted.
    platform::Dialog::OnOK();
    // Accept saves the preferences on every OK, with ClientSettings() standing in when no settings
    // were given. It returns true only after a theme was picked.
    if (book_.Accept(settings ? *settings : ClientSettings())) {
        platform::Application* app = platform::Application::Current();
        // Posted rather than sent, so the reload runs later from the message loop and not inside
        // this call.
        if (app && app->MainWindow()) app->MainWindow()->PostMessage(kReloadArtMessage);
    }
}

// Deliberately empty: Escape or a Cancel command neither closes the dialog nor undoes anything.
// Toggled options are already stored by then.
void CBookOfOptionsDlg::OnCancel() {}

void CBookOfOptionsDlg::Paint() {
    platform::PaintDc dc(*this);
    platform::Rect client = GetClientRect();
    // The plain page colour stands in when the picture cannot be loaded, so the whole client area
    // is covered either way.
    if (!PaintBookBackground(dc, client)) dc.FillSolidRect(client, kPageColour);
    platform::Window* label = GetDlgItem(kThemeLabelId);
    if (!label) return;
    platform::Rect r = label->GetWindowRect();
    // GetWindowRect gives screen coordinates, while drawing needs client ones. Only the corner is
    // converted; the width and height carry over unchanged.
    platform::Point topLeft = ScreenToClient(platform::Point{r.left, r.top});
    platform::Rect text{topLeft.x, topLeft.y, topLeft.x + r.Width(), topLeft.y + r.Height()};
    dc.SelectFont(platform::CreatePointFont(kLabelPointSize, "Arial"));
    // Keeps the page picture visible between the letters instead of filling a box behind them.
    dc.SetBkMode(platform::BkMode::kTransparent);
    platform::Rect shadow{text.left + kLabelShadow, text.top + kLabelShadow, text.right + kLabelShadow,
                          text.bottom + kLabelShadow};
    // The black copy, one pixel right and down, goes first so that the coloured text lies on top
    // of it as a shadowed label.
    dc.SetTextColour(platform::Rgb(0, 0, 0));
    dc.DrawText(kThemeLabel, shadow, platform::kDtNoPrefix | platform::kDtNoClip);
    dc.SetTextColour(kLabelColour);
    dc.DrawText(kThemeLabel, text, platform::kDtNoPrefix | platform::kDtNoClip);
}

std::intptr_t CBookOfOptionsDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam) {
    switch (message) {
        case platform::WM_NOTIFY: {
            auto* header = reinterpret_cast<const platform::NotifyHeader*>(lParam);
            if (header && int(header->idFrom) == kOptionsListId && header->code == platform::NM_DBLCLK) {
                ToggleSelected();
                return 0;
            }
            break;
        }
        case platform::WM_COMMAND:
            if (int(platform::LowWord(wParam)) == kThemeComboId &&
                platform::HighWord(wParam) == platform::CBN_SELCHANGE) {
                if (auto* combo = Item<platform::ComboBox>(kThemeComboId))
                    book_.SelectTheme(combo->GetCurSel());
                return 0;
            }
            break;
        case platform::WM_CLOSE:
            // The close box counts as OK, so closing the dialog saves the preferences and applies
            // the theme.
            OnOK();
            return 0;
        case platform::WM_ERASEBKGND:
            // Reports the background as erased. Paint covers the whole client area, and a separate
            // erase before it would flicker.
            return 1;
        case platform::WM_PAINT:
            Paint();
            return 0;
        case platform::WM_CTLCOLORSTATIC:
        case platform::WM_CTLCOLORBTN:
        case platform::WM_CTLCOLORLISTBOX:
        case platform::WM_CTLCOLORDLG: {
            // Here wParam points to a colour structure, not to a device context as in Win32.
            // Writing its background gives the controls the page colour, and a null pointer leaves
            // the message to the base class.
            auto* colours = reinterpret_cast<platform::ControlColours*>(wParam);
            if (!colours) break;
            colours->background = kPageColour;
            return 1;
        }
        default:
            break;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

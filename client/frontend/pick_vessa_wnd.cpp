/*
 * Lists the saved vessas, loads the chosen one straight into the local hero's record and purges
 * vessas. ScanSavedVessas fills the list; clicks and item changes both end in OnSelectVessa, which
 * loads the hero file, checks its world and version, and only then shows it on the card.
 * PaintPanel sets the button rectangles and incarnateEnabled_ that OnLButtonDown tests, so a click
 * is judged by the last painting. The purge button and the row's menu share one command, and files
 * go only after the question and any password check.
 */
#include "frontend/pick_vessa_wnd.h"

#include <cctype>
#include <cstring>

#include "core/frame_services.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/password_dialog.h"
#include "frontend/hero_skin.h"
#include "frontend/listed_names.h"
#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "hero/saved_heroes_path.h"
#include "hero/vessa_state.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/common_dialogs.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/window_dc.h"
#include "play/scene/scene_actors.h"
#include "session/player_identity.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/options.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace {

constexpr int kListTop = 264;
constexpr int kListMargin = 8;
constexpr int kPurgeHeight = 24;
constexpr int kButtonInset = 8;
// Measured from the New button's top: 40 less its height of 32 leaves a gap of 8 pixels between
// the two buttons.
constexpr int kIncarnateOffset = 40;
constexpr int kListColumnWidth = 140;
constexpr int kListFontTenths = 110;
constexpr int kRowTextChars = 50;
constexpr int kMenuTextChars = 100;
// Bit 9 of the tick count, so it flips every 512 ticks: 0 to 511 give 0, 512 to 1023 give 0x200.
constexpr std::uint32_t kBlinkBit = 0x200;
constexpr platform::Colour kListGrey = platform::Rgb(64, 64, 64);
constexpr platform::Colour kFrameLight = platform::Rgb(224, 224, 224);
constexpr std::string_view kExtensions[] = {"her", "pet", "por", "mis", "ini"};

constexpr std::string_view kCorruptText =
    "It is with great sadness, my child, that I must inform you that the vessa you have selected is no "
    "longer viable.\nIt has become foul and corrupt, and must be purged.";
constexpr std::string_view kOtherWorldText =
    "It is with great sadness, my child, that I must inform you that the vessa you have selected is not of "
    "this world.\nHaving been born of some foul universe, it must be banished from this realm.";
constexpr std::string_view kNewerVersionText =
    "It is with great sadness, my child, that I must inform you that the vessa you have selected has "
    "traveled where I cannot go (has played in a newer version of the game). To protect your vessa from "
    "corruption, I cannot allow it to incarnate at this time. \r\n\r\n(To fix this, upgrade your copy of "
    "the game)";
constexpr std::string_view kPickPrompt = "Pick a Vessa, then INCARNATE";
constexpr std::string_view kNewPrompt = "Press NEW VESSA button";

// The wait cursor while a folder is listed.
class WaitCursor {
public:
    // SetCursor hands back the cursor it replaces; keeping it lets the destructor restore it on
    // every way out of the scope, early returns included.
    WaitCursor()
        : previous_(platform::SetCursor(platform::LoadStandardCursor(platform::StandardCursor::kWait))) {}
    ~WaitCursor() { platform::SetCursor(previous_); }

private:
    platform::Cursor previous_;
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for negative values, which a plain char above 127 may
    // be.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Reads a fixed-size name field that need not end in a zero when full: with size 4, "Anna" gives
// all four characters, while "Al" followed by zeros gives two.
std::string FixedText(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

// The label's source: its top-left part when tall enough, else its full height at the label's
// proportions.
platform::Rect LabelSource(const CDIB& label, const platform::Rect& target) {
    if (label.GetHeight() >= target.Height()) return {0, 0, target.Width(), target.Height()};
    const int height = target.Height() > 0 ? target.Height() : 1;
    return {0, 0, label.GetHeight() * label.GetWidth() / height, label.GetHeight()};
}

}  // namespace

int EraseVessaFiles(std::string_view name) {
    int result = 0;
    for (std::string_view ext : kExtensions) {
        const std::string path = GetSavedHeroesPath(name, ext);
        // An empty path skips the deletion and counts as 0. A failed deletion does not stop the
        // loop, so the remaining extensions are still tried.
        result = !path.empty() && platform::fs::Delete(path) ? 1 : 0;
    }
    return result;
}

// The caller owns both the image and the loaded flag. A failed load leaves the flag at 0, so the
// next call tries again.
void DrawVessaLabel(platform::DeviceContext& dc, CDIB& label, int& loaded, const platform::Rect& area) {
    if (!loaded) loaded = label.Load(ArtPath("pickVessaLabel.jpg"), GamePalettePointer());
    if (loaded) {
        const platform::Rect source = LabelSource(label, area);
        label.Draw(dc, &area, &source);
    } else {
        dc.FillSolidRect(area, platform::Rgb(0, 0, 0));
    }
}

void ShowVessaOnCard(CVessaCard& card, const Hero& h) {
    // The ability order is deliberate: SetVessa takes strength, stamina, agility, dexterity,
    // wisdom, which sit at indexes 0, 2, 3, 4 and 1 of the record.
    card.SetVessa(h.serial, h.name, h.defenceTotal, h.attackTotal, h.hitPoints, h.maxHitPoints, h.magicPoints,
                  h.maxMagicPoints, h.level, h.classNumber, h.gold, h.experience, h.abilities[0],
                  h.abilities[2], h.abilities[3], h.abilities[4], h.abilities[1], h.titleVariant);
}

// The message parameter carries a pointer to the colours, which are filled in place; a null
// pointer returns 0 and sets nothing.
std::intptr_t ColourPanelListBox(std::uintptr_t colours) {
    auto* c = reinterpret_cast<platform::ControlColours*>(colours);
    if (!c) return 0;
    c->text = platform::Rgb(255, 255, 255);
    c->background = kListGrey;  // the list box draws its text transparent over it
    return 1;
}

CWndPickVessa::CWndPickVessa() = default;
// The window is destroyed here, while list_, purge_ and the other members still exist; they are
// destructed only after this body. IsWindow covers a panel that was never created.
CWndPickVessa::~CWndPickVessa() {
    if (IsWindow()) DestroyWindow();
}

const platform::MessageMap& CWndPickVessa::GetMessageMap() const {
    using namespace platform;
    using C = CWndPickVessa;
    // Built once, on the first call, and chained to the base panel's map for messages not listed
    // here. The purge button and the popup menu entry share kPurgeVessaId, so both reach
    // OnPurgeCommand.
    static const MessageMap map{&CVessaPanel::GetMessageMap(),
                                {
                                    OnMessage(WM_CREATE, &C::OnCreate),
                                    OnMessage(WM_SIZE, &C::OnSize),
                                    OnMessage(WM_LBUTTONDOWN, &C::OnLButtonDown),
                                    OnNotify(NM_CLICK, kPickVessaListId, &C::OnListClick),
                                    OnNotify(LVN_ITEMCHANGED, kPickVessaListId, &C::OnListChanged),
                                    OnNotify(NM_RCLICK, kPickVessaListId, &C::OnListRightClick),
                                    OnCommand(kPurgeVessaId, &C::OnPurgeCommand),
                                }};
    return map;
}

int CWndPickVessa::OnCreate(platform::CreateStruct*) {
    using namespace platform;
    // The font has to exist before the list and the button below are given it.
    CreateListFont(kListFontTenths);
    CreateCard();
    // Both controls start with empty rectangles; OnSize gives them their places. The list sorts
    // its own rows, so a row's index says nothing about the order of insertion.
    if (list_.Create("",
                     WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                         LVS_SORTASCENDING | LVS_NOSORTHEADER,
                     {}, this, kPickVessaListId)) {
        list_.SetFont(listFont_);
        list_.SetTextColour(Rgb(255, 255, 255));
        list_.SetBkColour(kListGrey);
        list_.SetTextBkColour(kListGrey);
        list_.InsertColumn(0, "Available Vessas", LVCFMT_LEFT, kListColumnWidth);
    }
    if (purge_.Create("Purge Vessa", WS_CHILD | BS_PUSHBUTTON, {}, this, kPurgeVessaId)) {
        purge_.EnableWindow(false);
        purge_.SetFont(listFont_);
    }
    purgeEnabled_ = false;
    return 0;
}

// The list takes the right two thirds, and the purge button stands left of it, level with its
// bottom edge. A client area 600 wide and 500 high gives the list {200, 264, 592, 492} and the
// button {4, 468, 196, 492}.
void CWndPickVessa::OnSize(std::uintptr_t, std::intptr_t size) {
    if (!PlaceCardAndLabel(size)) return;
    const int cx = platform::LowSigned(size);
    const platform::Rect c = GetClientRect();
    listRect_ = {cx / 3, kListTop, cx - kListMargin, c.bottom - kListMargin};
    list_.MoveWindow(listRect_);
    purge_.MoveWindow({c.left + 4, listRect_.bottom - kPurgeHeight, listRect_.left - 4, listRect_.bottom});
}

void CWndPickVessa::PaintPanel(platform::DeviceContext& dc) {
    CVessaPanel::PaintPanel(dc);
    // The rectangles follow the label, so they are empty until the first painting. A label at (10,
    // 10) puts New at {18, 18, 90, 50} and Incarnate at {18, 58, 90, 90}.
    newRect_ = {labelRect_.left + kButtonInset, labelRect_.top + kButtonInset,
                labelRect_.left + kButtonInset + kPickerButtonWidth,
                labelRect_.top + kButtonInset + kPickerButtonHeight};
    incarnateRect_ = {newRect_.left, newRect_.top + kIncarnateOffset, newRect_.right,
                      newRect_.bottom + kIncarnateOffset};
    if (!buttons_.IsLoaded()) buttons_.Load(ArtPath("redButtons.bmp"), GamePalettePointer());
    // Worked out afresh on each painting: Incarnate accepts clicks only if its picture was drawn,
    // which takes a loaded bitmap and a selected row.
    incarnateEnabled_ = false;
    if (buttons_.IsLoaded()) {
        const platform::Rect top{0, 0, kPickerButtonWidth, kPickerButtonHeight};
        buttons_.Draw(dc, &newRect_, &top);
        if (list_.GetItemCount() > 0 && SelectedRow() >= 0) {
            incarnateEnabled_ = true;
            const platform::Rect second{0, kPickerButtonHeight, kPickerButtonWidth, 2 * kPickerButtonHeight};
            buttons_.Draw(dc, &incarnateRect_, &second);
        }
    }
    const platform::Rect frame{listRect_.left - 1, listRect_.top - 1, listRect_.right + 1,
                               listRect_.bottom + 1};
    // One continuous path from the bottom left corner: up and right in black, then, after the pen
    // change, down and back left in light grey. Each LineTo starts where the last ended, so the
    // calls cannot be reordered. The old pen is put back at the end.
    platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, platform::Rgb(0, 0, 0)});
    dc.MoveTo({frame.left, frame.bottom - 1});
    dc.LineTo({frame.left, frame.top});
    dc.LineTo({frame.right - 1, frame.top});
    dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, kFrameLight});
    dc.LineTo({frame.right - 1, frame.bottom - 1});
    dc.LineTo({frame.left, frame.bottom - 1});
    dc.SelectPen(old);
}

void CWndPickVessa::OnLButtonDown(std::uint32_t, platform::Point p) {
    CMainFrame* frame = MainFrame();
    if (frame) {
        // The choice is posted, not sent, so this handler finishes before the main frame acts on
        // it. Default still runs for every click, hit or miss.
        if (newRect_.Contains(p))
            frame->PostMessage(kMsgChoose4);
        else if (incarnateEnabled_ && incarnateRect_.Contains(p))
            frame->PostMessage(kMsgChoose1);
    }
    Default();
}

// Gives -1 when no row is selected and also while the list window does not exist.
int CWndPickVessa::SelectedRow() const {
    return list_.IsWindow() ? list_.GetNextItem(-1, platform::LVNI_SELECTED) : -1;
}

// The old rows go first, so a world without a folder leaves an empty list and returns 0. The local
// vessa's row is searched by its text, since sorting may have put it anywhere.
int CWndPickVessa::ScanSavedVessas(std::string_view worldName) {
    WaitCursor wait;
    list_.DeleteAllItems();
    const std::string folder = SavedHeroesPath(worldName, "", "");
    if (folder.empty()) return 0;
    const std::vector<std::string> names = ListNamesWithoutExtension(folder, "*.her");
    for (const std::string& name : names) list_.InsertItem(list_.GetItemCount(), name);
    const Hero* local = LocalHero();
    if (!names.empty() && local) {
        const std::string own = FixedText(local->name, kHeroNameBytes);
        for (int i = 0; i < list_.GetItemCount(); ++i)
            if (list_.GetItemText(i, 0) == own) {
                list_.SetItemState(i, platform::LVIS_SELECTED | platform::LVIS_FOCUSED,
                                   platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
                list_.EnsureVisible(i);
                break;
            }
    }
    return int(names.size());
}

void CWndPickVessa::ShowHeroOnCard(const Hero& h) {
    ShowVessaOnCard(card_, h);
}

void CWndPickVessa::ClearCardForNoSelection(int rows) {
    purgeEnabled_ = false;
    purge_.EnableWindow(false);
    // SetVessa takes all values at once, so the current ones are read back and passed again with
    // only the name blanked; the numbers stay on the card.
    const VessaCardValues v = card_.Values();
    card_.SetVessa(v.serial, "", v.defence, v.attack, v.hitPoints, v.maxHitPoints, v.magicPoints,
                   v.maxMagicPoints, v.level, v.classNumber, v.gold, v.experience, v.strength, v.stamina,
                   v.agility, v.dexterity, v.wisdom, v.variant);
    card_.SetMessageText(std::string(rows > 0 ? kPickPrompt : kNewPrompt));
}

// Starts by withdrawing the incarnated state, and only a load that passes every check sets it
// again at the end, so each early return leaves it off. The hero file is read directly into the
// local record; a refused vessa therefore still has replaced or touched what was there.
void CWndPickVessa::OnSelectVessa() {
    const int row = SelectedRow();
    const int rows = list_.GetItemCount();
    SetIncarnated(false);
    card_.SetMessageText("");
    InvalidateRect(&incarnateRect_, true);
    Hero* local = LocalHero();
    if (row < 0 || !local) {
        ClearCardForNoSelection(rows);
        return;
    }
    // A single click can arrive as both a click and an item change, so the sound plays only when
    // the row differs from the last one.
    if (row != lastSelectedRow_) {
        PlaySoundByName("ListClick.wav");
        lastSelectedRow_ = row;
    }
    // Enabled before the load, so a vessa that is then refused can still be purged.
    purgeEnabled_ = true;
    purge_.EnableWindow(true);
    const std::string name = list_.GetItemText(row, 0).substr(0, kRowTextChars);
    // The skin belongs to the record's present contents and must be released before the load
    // overwrites them.
    FreeHeroSkin(*local);
    std::string_view refusal;
    if (!LoadHeroFile(CurrentWorldName(), name, local)) {
        refusal = kCorruptText;
    } else {
        local->state = kHeroBetweenVessas;
        // The world name is compared without regard to case, and before the version, so a vessa
        // failing both gets the other-world text.
        if (!EqualsIgnoringCase(FixedText(local->worldName, kHeroWorldNameBytes), CurrentWorldName()))
            refusal = kOtherWorldText;
        else if (local->lastIncarnationVersion > kProgramVersion)
            refusal = kNewerVersionText;
    }
    if (!refusal.empty()) {
        Ask(refusal, kBlindSageCaption, platform::MB_OK);
        return;
    }
    // From here the vessa is accepted: the record takes over the current session's values before
    // the hero joins the scene and the card is filled from it.
    local->gaieaPosition = std::uint32_t(Prefs().worldLocation);
    local->worldCrc = TheQuestFile().worldCrc;
    local->minutesPlayed = PlayerMinutesPlayed();
    local->lastHeardTick = platform::clock::TickCount();
    AddHeroActor(*local);
    ShowHeroOnCard(*local);
    SetIncarnated(true);
}

int CWndPickVessa::Ask(std::string_view text, std::string_view caption, int type) {
    return GameMessageBox(this, text, caption, type);
}

int CWndPickVessa::AskPassword(Hero& hero) {
    return AskVessaPassword(this, hero);
}

// Nothing is changed until both the question and the password check have passed; a refusal at
// either returns with the row and files intact.
int CWndPickVessa::OnPurge() {
    const int row = SelectedRow();
    if (row < 0) return -1;
    // Copied before the row is deleted, as the files are erased last. The cut to 50 characters
    // matches OnSelectVessa, so both address the same file name.
    const std::string name = list_.GetItemText(row, 0).substr(0, kRowTextChars);
    const std::string question =
        "You are about to forget all that is known about the exploits of the vessa "
        "known as '" +
        name + "' in this world.\r\n\r\nIs this your desire?";
    const int answer = Ask(question, "PERMANENTLY Erase This Vessa?", platform::MB_YESNO);
    if (answer != platform::IDYES) return answer;
    Hero* local = LocalHero();
    if (local && local->password != 0) {
        const int ok = AskPassword(*local);
        if (!ok) return ok;
    }
    if (local) FreeHeroSkin(*local);
    list_.DeleteItem(row);
    // Index -1 addresses all rows, clearing any selection left after the deletion.
    list_.SetItemState(-1, 0, platform::LVIS_SELECTED);
    purgeEnabled_ = false;
    purge_.EnableWindow(false);
    SetIncarnated(false);
    if (local)
        card_.SetVessa(0, "", local->defenceTotal, local->attackTotal, local->hitPoints, local->maxHitPoints,
                       local->magicPoints, local->maxMagicPoints, local->level, local->classNumber,
                       local->gold, local->experience, local->abilities[0], local->abilities[2],
                       local->abilities[3], local->abilities[4], local->abilities[1], local->titleVariant);
    EraseVessaFiles(name);
    return answer;
}

void CWndPickVessa::OnPurgeCommand() {
    if (purgeEnabled_) OnPurge();
}

void CWndPickVessa::OnListClick(platform::NotifyHeader*, std::intptr_t*) {
    OnSelectVessa();
}

void CWndPickVessa::OnListChanged(platform::NotifyHeader*, std::intptr_t*) {
    OnSelectVessa();
}

void CWndPickVessa::OnListRightClick(platform::NotifyHeader* header, std::intptr_t*) {
    // The list's notification record begins with the plain header, which allows this cast. A click
    // beside the rows gives iItem -1, and no menu opens.
    const auto* record = reinterpret_cast<const platform::NmListView*>(header);
    const int row = record ? record->iItem : -1;
    if (row < 0 || !list_.GetItemState(row, platform::LVIS_SELECTED)) return;
    platform::Menu menu;
    const std::string entry = "Purge Vessa: " + list_.GetItemText(row, 0).substr(0, kMenuTextChars);
    menu.AppendMenu(platform::MF_STRING, kPurgeVessaId, entry);
    platform::TrackPopupMenu(menu, platform::TPM_RIGHTBUTTON, platform::GetCursorPos(), this);
}

void CWndPickVessa::Tick() {
    // Without the card window there is nothing to animate, and the blink phase is left alone too.
    if (!card_.IsWindow()) return;
    card_.Animate();
    // Comparing with the stored phase limits repainting to the moments the bit flips, however
    // often Tick is called.
    const std::uint32_t phase = platform::clock::TickCount() & kBlinkBit;
    if (phase != blinkPhase_) {
        blinkPhase_ = phase;
        // The Incarnate button is what blinks.
        InvalidateRect(&incarnateRect_, true);
    }
}

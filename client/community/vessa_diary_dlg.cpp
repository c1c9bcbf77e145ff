/*
 * Shows the diary of met players as a list beside the selected player's page: statistics, bio
 * fields, notes and an animated skin picture. A click, a menu command or the selection polled by
 * the timer tick leads to SelectName, which saves the old page's edits, loads the new page from
 * the player's bio file or from the local hero, and marks the matching rows. Name, serial, picture
 * and flags kept in the dialog are what painting, saving and deleting then work on, so they must
 * change together. Deleting and pruning take rows, page files and notes away, and pruning first
 * ranks the pages by when their players were last met.
 */
#include "community/vessa_diary_dlg.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "chat/chat_services.h"
#include "community/bio_file.h"
#include "community/book_window.h"
#include "community/community_resources.h"
#include "community/community_services.h"
#include "community/control_area.h"
#include "community/diary_pages.h"
#include "community/guild_script.h"
#include "community/pk_fight.h"
#include "community/popup_ticks.h"
#include "community/roster_menu.h"
#include "core/frame_services.h"
#include "core/game_message_box.h"
#include "core/main_frame.h"
#include "core/window_positions.h"
#include "frontend/hero_skin.h"
#include "frontend/level_titles.h"
#include "frontend/shadow_text.h"
#include "frontend/skin_categories.h"
#include "frontend/vessa_names.h"
#include "frontend/view_icons.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/common_dialogs.h"
#include "platform/controls_edit.h"
#include "platform/controls_list_view.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/window_dc.h"
#include "play/combat/kill_records.h"
#include "play/scene/actor_sprites.h"
#include "play/script/text_helpers.h"
#include "qfnet_exports.h"
#include "resources/client_resources.h"
#include "session/known_players.h"
#include "session/server_rules.h"
#include "sound/sound_tables.h"
#include "world/book_of_options.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace {
// The equipment kinds the statistics list after the weapon in hand, in their order.
constexpr int kDiaryEquipKinds[] = {10, 11, 21, 22, 23, 20};
// Equipment slots are indexed from this kind: kind 10 is slot 0 and kind 23 is slot 13.
constexpr int kFirstEquipKind = 10;
constexpr char kPlacementKey[] = "VessaDiary";
constexpr int kYesNoBox = 4;
constexpr int kYes = 6;
constexpr int kOkBox = 0;
constexpr int kVessaIdWidth = 80;
constexpr int kNameColumnMargin = 96;
constexpr int kMinutesPerHour = 60;
constexpr int kSecondsPerMinute = 60;
constexpr int kModsUnofficialFlag = 2;
constexpr int kLowWordMask = 0xFFFF;
constexpr int kDefaultBuddyDate = 2000;
constexpr int kOtherDefaultDate = 1000;
constexpr std::uint32_t kOldSerialLimit = 1000000;
constexpr int kEditChars = 80;
constexpr int kAliasChars = 32;
constexpr int kBioShownChars = 499;
constexpr int kBuddyInset = 3;
constexpr int kTitleSize = 140;
constexpr int kBioBlockSize = 85;
constexpr platform::Colour kTitleColour = platform::Rgb(255, 204, 0);
constexpr platform::Colour kBioColour = 0x99FF99;
// Count minus one keeps a key in range only while kTitleVariants is a power of two.
constexpr int kTitleVariantMask = kTitleVariants - 1;
constexpr int kPlayerSheetGuides = 1;  // a player's sheet: its ground guides stop at the poses
constexpr int kListFontTenths = 90;
constexpr int kTitleFontTenths = 130;
constexpr int kLabelRise = 16;  // an edit's border takes in its label above it
constexpr platform::Colour kStaticBackground = 0xEAEAEA;
constexpr platform::Colour kEditBackground = 0xF0FBFF;
constexpr platform::Colour kBorderLight = 0x003333;
constexpr platform::Colour kBorderDark = 0x006699;
constexpr platform::Colour kListBorderLight = 0x808080;
constexpr char kOwnNotes[] =
    "Use the BIO button on the 'Where would you like to play' screen to set your personal BIO info.";

// Takes the row and its page out of the diary; the notes go only with the serial's last name.
void DeletePageRow(platform::ListView& list, int row, std::uint32_t serial, const std::string& name) {
    // Counted before the row goes, so the row itself is included: a result of 1 means that no
    // other name uses this serial.
    int sharing = 0;
    for (int r = 0; r < list.GetItemCount(); ++r)
        if (std::uint32_t(list.GetItemData(r)) == serial) ++sharing;
    list.DeleteItem(row);
    // The path is empty for a name that cannot have a page file; the row still goes, but there is
    // no file to delete.
    std::string page = BioFilePath(serial, name);
    if (!page.empty() && platform::fs::Exists(page)) platform::fs::Delete(page);
    // Notes belong to the serial, not the name. With two names on one serial, deleting the first
    // leaves the notes, and deleting the second clears them.
    if (sharing < 2) WriteDiaryNotes(serial, "");
}

// Holds the open dialog, or null. It hands out a reference so that the dialog can enter itself on
// opening and take itself out on closing.
CVessaDiaryDlg*& DialogSlot() {
    static CVessaDiaryDlg* dialog = nullptr;
    return dialog;
}

// Serials with kSerialHexBit set are written as eight hex digits, the others in decimal, so with
// the bit clear 1234 gives "Vessa 1234".
std::string VessaIdText(std::uint32_t serial) {
    char text[32];
    if (serial & kSerialHexBit)
        std::snprintf(text, sizeof text, "%08X", serial);
    else
        std::snprintf(text, sizeof text, "Vessa %d", int(serial));
    return text;
}

// A time of 0 means unknown and gives the caller's own wording. The trailing newline is dropped
// because the text is placed inside a longer line.
std::string DateText(std::int64_t t, const char* none) {
    if (t == 0) return none;
    std::string text = FormatTimeOrDefault(t);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads as many letters from b as a holds. The
    // casts are needed since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Decimal text for a page's lastEncountered entry, which the pruning reads back as a number to
// rank the page.
std::string Now() {
    return std::to_string(std::int32_t(platform::clock::SecondsSince1970()));
}

// One 3-D border one pixel outside the rectangle: light top and left, dark bottom and right.
void DrawBorder3d(platform::DeviceContext& dc, platform::Rect r, platform::Colour topLeft,
                  platform::Colour bottomRight) {
    // A rectangle {10, 10, 50, 30} grows to {9, 9, 51, 31}. The light strips stop one pixel short
    // of the far corners, so the top right and bottom left pixels belong to the dark strips. The
    // area inside is not painted, which lets the border go around a control.
    r = platform::Rect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    dc.FillSolidRect({r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    dc.FillSolidRect({r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    dc.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    dc.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}
}  // namespace

// What the statistics text shows of a page: read from a met player's bio file, or taken from the
// local vessa for the own page.
struct DiaryStats {
    // These defaults are what SelectName shows for a player whose name yields no page path.
    int level = 0;
    std::string levelName = "Unknown";
    std::string className = "Unknown";
    int playSeconds = 0;
    int kills = 0;
    int playerKills = 0;
    int deaths = 0;
    int incarnations = 0;
    int version = 0;
    int birthCrc = 0;
    std::int64_t birthTime = 0;
    int travel = 0;
    int lastCrc = 0;
    int mods = 0;
    std::int64_t lastEncountered = 0;
    int rating = 0;
    int gag = 0;
    int guildId = 0;
};

namespace {
// Collects the page's short keys into the form that ShowDiaryStats prints, so a met player and the
// own hero share one layout. An empty path returns the defaults.
DiaryStats ReadPageStats(const std::string& page) {
    DiaryStats s;
    if (page.empty()) return s;
    s.level = ReadBioInt(page, "hLev");
    s.levelName = ReadBioValue(page, "levelName", "Unknown");
    s.className = ReadBioValue(page, "className", "Unknown");
    s.playSeconds = ReadBioInt(page, "nSec");
    s.kills = ReadBioInt(page, "nK");
    s.playerKills = ReadBioInt(page, "nPK");
    s.deaths = ReadBioInt(page, "nD");
    s.incarnations = ReadBioInt(page, "nI");
    s.version = ReadBioInt(page, "bV");
    s.birthCrc = ReadBioInt(page, "bCRC");
    s.birthTime = ReadBioInt(page, "bSec");
    s.travel = ReadBioInt(page, "travel");
    s.lastCrc = ReadBioInt(page, "lCRC");
    s.mods = ReadBioInt(page, "mods");
    s.lastEncountered = ReadBioInt(page, "lastEncountered");
    s.rating = ReadBioInt(page, "rating");
    s.gag = ReadBioInt(page, "hGag");
    s.guildId = ReadBioInt(page, "gID");
    return s;
}

// Fills the same form from the live hero instead of a file. lastEncountered and gag are not set,
// so the own page shows the last meeting as "<unknown>".
DiaryStats OwnStats(const Hero& me) {
    DiaryStats s;
    s.level = me.level;
    s.levelName = GetHeroLevelTitle(me, me.level);
    s.className = GetHeroLevelTitle(me, 0);  // a class's level-0 title is its name
    s.playSeconds = GetPlayTimeSeconds();
    s.kills = me.kills;
    s.playerKills = me.playerKills;
    s.deaths = me.deaths;
    s.incarnations = me.incarnations;
    s.version = me.creationVersion;
    s.birthCrc = int(me.worldCrc);
    s.birthTime = me.birthTime;
    s.travel = me.worldChanges;
    s.lastCrc = int(me.lastWorldCrc);
    s.mods = me.flags;
    // Cut to whole thousands: 12500 becomes 12. A met player's rating is shown as the page has it,
    // without this division.
    s.rating = GetRating(me) / 1000;
    s.guildId = me.guildNumber;
    return s;
}
}  // namespace

// Compares names exactly, case included. The stored names are cut to kPruneNameChars, so a caller
// must cut its name the same way or a long name will not be found.
bool PruneKeepList::Holds(std::uint32_t serial, std::string_view name) const {
    for (int i = 0; i < count; ++i)
        if (entries[std::size_t(i)].serial == serial && entries[std::size_t(i)].name == name) return true;
    return false;
}

void KeepNewestPages(std::vector<PruneEntry> candidates, PruneKeepList& list) {
    // A stable sort rather than 50,000 insertions into a list of 4,000.
    const std::size_t keep = std::min(candidates.size(), std::size_t(kPruneKeep));
    // Newest first. Many pages share a date, such as buddies or undated pages, and the stable sort
    // keeps those in the order they came in, so the cut at the end of the list is predictable.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PruneEntry& a, const PruneEntry& b) { return a.date > b.date; });
    // Fills the list from its start, whatever it held before. Entries at or beyond count are not
    // meaningful, and Holds does not look at them.
    for (std::size_t i = 0; i < keep; ++i) {
        PruneEntry& entry = candidates[i];
        if (entry.name.size() > kPruneNameChars) entry.name.resize(kPruneNameChars);
        list.entries[i] = std::move(entry);
    }
    list.count = int(keep);
}

// Gives each page a date to rank by and leaves the choice of the newest to KeepNewestPages. It
// changes no files, so the player can still back out afterwards.
void BuildPruneKeepList(PruneKeepList& list) {
    const std::int32_t now = std::int32_t(platform::clock::SecondsSince1970());
    const std::vector<DiaryPage> pages = ListDiaryPages();
    const std::unordered_set<std::uint32_t> noted = NotedSerials();
    // Resolved once: every page then opens without a case-blind search of a large folder.
    const std::string folder = platform::path::Resolve(kBioFolder);
    std::vector<PruneEntry> candidates;
    candidates.reserve(pages.size());
    for (const DiaryPage& page : pages) {
        // Joins just the file's last path part to the folder resolved above.
        const std::string file = platform::path::Join(folder, platform::path::FileName(page.file));
        std::int32_t date = ReadBioInt(file, "lastEncountered");
        // An undated page with serial 500 ranks as 2000, one with serial 5000000 as 1000, so the
        // first is kept in preference to the second.
        if (date == 0) date = page.serial < kOldSerialLimit ? kDefaultBuddyDate : kOtherDefaultDate;
        // A buddy ranks as met at this moment and a page with notes as met one second earlier,
        // whatever their real dates, which puts both ahead of players met before that. The buddy
        // test comes first, so a buddy with notes gets the higher rank.
        if (ReadBioInt(file, "buddyID") != 0)
            date = now;
        else if (noted.count(page.serial) != 0)
            date = now - 1;
        candidates.push_back(PruneEntry{date, page.serial, page.name});
    }
    KeepNewestPages(std::move(candidates), list);
}

// Null while no diary is open, so callers test the result before using it.
CVessaDiaryDlg* VessaDiaryDialog() {
    return DialogSlot();
}

void VessaDiaryTick() {
    if (CVessaDiaryDlg* diary = VessaDiaryDialog()) diary->Tick();
}

void ShowVessaDiaryAgain(std::string_view name, std::uint32_t serial) {
    // The view may lack a terminating zero, hence the copy; the temporary string lives until the
    // call returns.
    if (CMainFrame* frame = MainFrame()) frame->ShowVessaDiary(std::string(name).c_str(), serial);
}

void OnDiaryMenuCommand(int id) {
    if (CVessaDiaryDlg* diary = VessaDiaryDialog()) diary->OnMenuCommand(id);
}

CVessaDiaryDlg::CVessaDiaryDlg() : platform::Dialog(kVessaDiaryDialogId, nullptr, &CommunityResources()) {}

CVessaDiaryDlg::~CVessaDiaryDlg() {
    // Another diary may have entered itself meanwhile, so the slot is cleared only if it still
    // holds this one.
    if (DialogSlot() == this) DialogSlot() = nullptr;
}

bool CVessaDiaryDlg::OnInitDialog() {
    DialogSlot() = this;
    if (auto* list = Item<platform::ListView>(kIdcDiaryList)) {
        list->SetTextColour(platform::Rgb(255, 255, 255));
        list->SetTextBkColour(platform::Rgb(64, 64, 64));
        list->SetBkColour(platform::Rgb(64, 64, 64));
        // The name column takes what the ID column and some spare room leave: 300 pixels of client
        // width give 204. A very narrow list would give a negative width, so 1 is the least.
        int width = list->GetClientRect().Width() - kNameColumnMargin;
        list->InsertColumn(0, "Name", platform::LVCFMT_LEFT, width < 1 ? 1 : width);
        list->InsertColumn(1, "Vessa ID", platform::LVCFMT_LEFT, kVessaIdWidth);
        rowMarks_.Create(kIconStripSide, kIconStripSide, kIconMaskColour);
        // The strip supplies the row images: SelectName sets image 1 on rows that share the shown
        // serial and image 0 on the others. If the bitmap does not load, the list works on without
        // marks.
        platform::Surface marks;
        if (platform::LoadBitmapResource(kDiaryMarksBitmapId, marks, &ClientResources()))
            rowMarks_.Add(marks);
        list->SetImageList(&rowMarks_, platform::LVSIL_SMALL);
        list->SetFont(platform::CreatePointFont(ScaleFont(kListFontTenths), "Arial"));
    }
    if (auto* title = Item<platform::Control>(kIdcDiaryTitle))
        title->SetFont(platform::CreatePointFont(ScaleFont(kTitleFontTenths), "Tempus Sans ITC"));
    // Limits typing in the edits. The notes get the byte limit of the notes store, the others a
    // short line, and a control that is not there is passed over.
    const std::pair<int, int> limits[] = {{kIdcDiaryName, kEditChars},
                                          {kIdcDiaryAlias, kAliasChars},
                                          {kIdcDiaryEmail, kEditChars},
                                          {kIdcDiaryLoc, kEditChars},
                                          {kIdcDiaryHome, kEditChars},
                                          {kIdcDiaryComment, kEditChars},
                                          {kIdcDiaryNotes, int(kDiaryNotesMaxBytes)}};
    for (auto [id, chars] : limits)
        if (auto* edit = Item<platform::Edit>(id)) edit->LimitText(chars);
    RestoreWindowPosition(*this, kPlacementKey, 0);
    return true;
}

// Messages handled in full return at once; a break passes the message on to the base dialog, as
// WM_DESTROY needs after clearing the slot.
std::intptr_t CVessaDiaryDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case platform::WM_PAINT:
            OnPaint();
            return 0;
        case platform::WM_CLOSE:
            // Saving can refuse when the own public comment holds a letter that is not allowed.
            // The window then stays open so that the text is not lost.
            if (!SaveAsNeeded()) return 0;
            CloseBookWindow(*this, kPlacementKey);
            return 0;
        case platform::WM_DESTROY:
            if (DialogSlot() == this) DialogSlot() = nullptr;
            break;
        case platform::WM_CTLCOLORSTATIC:
        case platform::WM_CTLCOLOREDIT: {
            // In this platform layer wParam points to the colours to fill in. Returning 1 reports
            // that they were set.
            auto* colours = reinterpret_cast<platform::ControlColours*>(wParam);
            if (colours == nullptr) break;
            colours->text = platform::Rgb(0, 0, 0);
            colours->background = message == platform::WM_CTLCOLOREDIT ? kEditBackground : kStaticBackground;
            return 1;
        }
        case platform::WM_COMMAND: {
            int id = int(platform::LowWord(wParam));
            std::uint32_t code = platform::HighWord(wParam);
            // SelectName fills these edits itself, and each fill raises EN_CHANGE. Without the
            // loading_ test, merely showing a page would mark it as edited and cause a save on
            // leaving it.
            if (code == platform::EN_CHANGE && !loading_ &&
                (id == kIdcDiaryName || id == kIdcDiaryAlias || id == kIdcDiaryEmail || id == kIdcDiaryLoc ||
                 id == kIdcDiaryComment || id == kIdcDiaryHome || id == kIdcDiaryNotes))
                edited_ = true;
            // Menu commands carry the same zero code as a button click, so the diary's menu
            // entries pass this test along with the buttons.
            if (code != platform::BN_CLICKED) break;
            if (id == kIdcDiaryDelete || id == kCmdDiaryDelete || id == kCmdDiaryPruneAll) {
                OnMenuCommand(id == kIdcDiaryDelete ? kCmdDiaryDelete : id);
                return 0;
            }
            // The ID belongs to the page last given to ShowDiaryStats; below 1 there is no guild
            // to open.
            if (id == kIdcDiaryGuild && guildId_ >= 1) {
                std::string url;
                // The script learns who asks, whichever page is shown.
                MakeMyGuildCgiUrl(url, "guild", guildId_, 0);
                ShowWebPage(0, url.c_str());
                return 0;
            }
            if (id == kIdcDiaryHomeButton) {
                ShowWebPage(0, GetDlgItemText(kIdcDiaryHome).substr(0, 259).c_str());
                return 0;
            }
            break;
        }
        case platform::WM_NOTIFY: {
            auto* n = reinterpret_cast<const platform::NmListView*>(lParam);
            // Other controls' notifications go on to the base dialog. For the list, iItem is
            // negative when the click missed the rows, which the tests below rely on.
            if (n == nullptr || int(n->hdr.idFrom) != kIdcDiaryList) break;
            auto* list = Item<platform::ListView>(kIdcDiaryList);
            if (n->hdr.code == platform::NM_CLICK && list && n->iItem >= 0)
                SelectName(list->GetItemText(n->iItem, 0), std::uint32_t(list->GetItemData(n->iItem)));
            if (n->hdr.code == platform::NM_RCLICK && list && n->iItem >= 0) OnRowRightClick(n->iItem);
            if (n->hdr.code == platform::LVN_COLUMNCLICK) {
                // RefreshDiaryList reads the column to choose between sorting by serial and
                // reloading, so it must be set first.
                sortColumn_ = n->iSubItem;
                RefreshDiaryList();
            }
            return 0;
        }
        default:
            break;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

void CVessaDiaryDlg::OnRowRightClick(int row) {
    auto* list = Item<platform::ListView>(kIdcDiaryList);
    // WindowProc has already checked that the list exists and the row is valid. Name and serial
    // are copied before SelectName, which may insert a row and shift the others.
    std::string name = list->GetItemText(row, 0);
    std::uint32_t serial = std::uint32_t(list->GetItemData(row));
    // The entries act on the selected row: the clicked one.
    list->SetItemState(-1, 0, platform::LVIS_SELECTED);
    list->SetItemState(row, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
    SelectName(name, serial);
    platform::Menu menu;
    menu.AppendMenu(platform::MF_STRING, kCmdDiaryDelete, "Delete this entry");
    menu.AppendMenu(platform::MF_STRING, kCmdDiaryPruneAll, "Prune ALL but newest entries...");
    menu.AppendMenu(platform::MF_SEPARATOR);
    // The diary's two entries are already in the menu, and BuildPlayerMenu adds the player's own
    // after them. A delete chosen here reaches DeleteDiaryEntry, which takes the row selected
    // above.
    BuildPlayerMenu(serial, name, &menu);
}

// Adds a row at the given place, or at the end when at is negative. The serial goes into the row's
// item data, from which the other methods read it back; a negative result means that no row was
// added.
int CVessaDiaryDlg::InsertRow(std::string_view name, std::uint32_t serial, int at) {
    auto* list = Item<platform::ListView>(kIdcDiaryList);
    if (list == nullptr) return -1;
    int row = list->InsertItem(at < 0 ? list->GetItemCount() : at, name, 0);
    if (row < 0) return row;
    list->SetItemData(row, serial);
    list->SetItemText(row, 1, VessaIdText(serial));
    return row;
}

// Rebuilds the list from the page files only when rescan_ asks for it. Otherwise it just clears
// the selection and keeps the rows, so a caller wanting fresh contents must set rescan_ first.
int CVessaDiaryDlg::LoadList() {
    auto* list = Item<platform::ListView>(kIdcDiaryList);
    if (list == nullptr) return 0;
    if (!rescan_) {
        list->SetItemState(-1, 0, platform::LVIS_SELECTED);
        return list->GetItemCount();
    }
    rescan_ = false;
    sortColumn_ = 0;
    list->DeleteAllItems();
    std::vector<DiaryPage> pages = ListDiaryPages();
    for (const DiaryPage& p : pages) InsertRow(p.name, p.serial, -1);
    return int(pages.size());
}

// Switches the dialog to another player. The steps depend on their order: save the old page, take
// over name and serial, fill the edits, build the statistics from them, load the picture, then
// mark the list.
void CVessaDiaryDlg::SelectName(std::string_view name, std::uint32_t serial) {
    // A present player's class default skin stands in when the page's skin does not load.
    int slot = FindHeroByName(name);
    // Without a present player both values are 0, and LoadPicture then asks for class -1, which
    // the class title's range check has to handle.
    fallbackSkinKey_ = slot >= 0 ? HeroTable()[slot].titleVariant & kTitleVariantMask : 0;
    fallbackClass_ = slot >= 0 ? HeroTable()[slot].classNumber : 0;
    pictureLoaded_ = false;
    const Hero* me = LocalHero();
    // Must run while serial_, name_ and own_ still describe the old page, or its notes would be
    // written under the new player's serial. On a refusal the old name, serial and fields stay.
    if (!SaveAsNeeded()) return;
    loading_ = true;
    own_ = me != nullptr && serial == me->serial;
    name_ = std::string(name);
    serial_ = serial;
    skin_.clear();
    buddy_ = muted_ = 0;
    SetDlgItemText(kIdcDiaryTitle, name_);
    if (!own_) {
        std::string page = BioFilePath(serial, name);
        // A name that could leave the folder keeps its page in memory only.
        if (!page.empty()) {
            // A first visit creates the page with just its meeting time, so that the player has a
            // file in the diary folder.
            if (!platform::fs::Exists(page)) {
                if (!platform::fs::IsFolder(kBioFolder)) platform::fs::CreateFolder(kBioFolder);
                platform::profile::WriteString(kBioPageSection, "lastEncountered", Now(), page);
            }
            // Comes before the reads below, which would otherwise miss anything it writes to the
            // page.
            RecordDiaryFlags(serial, name);
            buddy_ = ReadBioInt(page, "buddyID");
            muted_ = ReadBioInt(page, "isMuted");
            std::string skin = ReadBioValue(page, "skin", "adventurer");
            // A skin name of one character or none counts as no skin: skin_ stays empty and the
            // picture area is painted black.
            if (skin.size() > 1) skin_ = skin;
            // The page's own key and class replace those of the present player, but only where the
            // entry exists; a missing entry must not reset them to 0.
            if (!ReadBioValue(page, "gn").empty()) fallbackSkinKey_ = ReadBioInt(page, "gn");
            if (!ReadBioValue(page, "cc").empty()) fallbackClass_ = ReadBioInt(page, "cc");
            SetDlgItemText(kIdcDiaryName, ReadBioValue(page, "name"));
            SetDlgItemText(kIdcDiaryAlias, ReadBioValue(page, "alias"));
            SetDlgItemText(kIdcDiaryEmail, ReadBioValue(page, "email"));
            SetDlgItemText(kIdcDiaryLoc, ReadBioValue(page, "loc"));
            SetDlgItemText(kIdcDiaryComment, ReadBioValue(page, "guild"));
            SetDlgItemText(kIdcDiaryHome, ReadBioValue(page, "home"));
            // Has to follow the edits above, because the BIO part of the statistics is read back
            // from those controls.
            ShowDiaryStats(ReadPageStats(page));
            // A row without a serial takes the one written in its page in hex, so "1F4" gives 500.
            // An absent or unreadable entry leaves 0.
            if (serial_ == 0)
                serial_ = std::uint32_t(std::strtoul(ReadBioValue(page, "serNum").c_str(), nullptr, 16));
            HighlightOnGaiea(0, serial_, name_, std::uint32_t(ReadBioInt(page, "worldLocation")));
        } else {
            for (int id : {kIdcDiaryName, kIdcDiaryAlias, kIdcDiaryEmail, kIdcDiaryLoc, kIdcDiaryComment,
                           kIdcDiaryHome})
                SetDlgItemText(id, "");
            ShowDiaryStats(DiaryStats{});
        }
        // Uses serial_ rather than the argument, so that a serial just found in the page also
        // finds its notes.
        SetDlgItemText(kIdcDiaryNotes, ReadDiaryNotes(serial_, name_));
    } else {
        const PlayerBio* bio = QFNGetPlayerBio();
        SetDlgItemText(kIdcDiaryName, bio ? std::string(FixedText(bio->fullName)) : "");
        SetDlgItemText(kIdcDiaryAlias, bio ? std::string(FixedText(bio->alias)) : "");
        SetDlgItemText(kIdcDiaryEmail, bio ? std::string(FixedText(bio->email)) : "");
        SetDlgItemText(kIdcDiaryLoc, bio ? std::string(FixedText(bio->location)) : "");
        SetDlgItemText(kIdcDiaryComment, ClientSettings().GetString("Bio", "guildURL", ""));
        SetDlgItemText(kIdcDiaryHome, ClientSettings().GetString("Bio", "homeURL", ""));
        SetDlgItemText(kIdcDiaryNotes, kOwnNotes);
        ShowDiaryStats(OwnStats(*me));
        skin_ = std::string(FixedText(me->skinName));
        fallbackSkinKey_ = me->titleVariant & kTitleVariantMask;
        fallbackClass_ = me->classNumber;
    }
    SetDlgItemText(kIdcDiaryCommentLabel,
                   own_ ? std::string("My Public Comment:") : name_ + "'s Public Comment:");
    LoadPicture();

    auto* list = Item<platform::ListView>(kIdcDiaryList);
    int found = -1;
    // Rows are marked by serial, but the one to select must match the name too, ignoring case. If
    // serial 500 is listed as "Elf" and "Orc", both get image 1, sharing_ becomes 2, and just the
    // requested name is selected.
    sharing_ = 0;
    if (list) {
        for (int row = 0; row < list->GetItemCount(); ++row) {
            bool same = std::uint32_t(list->GetItemData(row)) == serial_;
            list->SetItemImage(row, same ? 1 : 0);
            if (!same) continue;
            ++sharing_;
            if (SameName(list->GetItemText(row, 0), name_)) found = row;
        }
        if (found < 0) {
            // In name order a new row goes to the end. In serial order it goes behind the last
            // smaller serial: with rows 100, 200 and 400, serial 300 gets place 2.
            int at = -1;
            if (sortColumn_ == 1) {
                at = 0;
                for (int row = 0; row < list->GetItemCount(); ++row)
                    if (std::uint32_t(list->GetItemData(row)) < serial_) at = row + 1;
            }
            found = InsertRow(name_, serial_, at);
            if (found >= 0) list->SetItemImage(found, 1);
            ++sharing_;
        }
        list->SetItemState(found, platform::LVIS_SELECTED | platform::LVIS_FOCUSED,
                           platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
        list->EnsureVisible(found);
    }
    char title[256];
    if ((serial_ & kSerialHexBit) == 0) {
        std::snprintf(title, sizeof title, "Vessa Diary - Vessa %d: %s", int(serial_), name_.c_str());
    } else {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X", serial_);
        // A met player's ID text comes from the page when it has one, with the serial in hex as
        // the default; the own ID is formatted directly.
        std::string id = own_ ? std::string(hex) : ReadBioValue(BioFilePath(serial_, name_), "serNum", hex);
        std::snprintf(title, sizeof title, "Vessa Diary - %s: %s", id.c_str(), name_.c_str());
    }
    std::string text = title;
    if (sharing_ >= 2) text += "  (" + std::to_string(sharing_) + " names in list)";
    SetWindowText(text);
    EnableEdits();
    // Cleared while loading_ is still set, after the last fill, so that the page starts out as
    // unedited. From here on a change in an edit counts as the player's.
    edited_ = false;
    loading_ = false;
    Invalidate(false);
}

// On the own page only the public comment and the home address can be edited, matching the two
// values that SaveAsNeeded stores for it. The other fields come from the player's bio or are fixed
// text.
void CVessaDiaryDlg::EnableEdits() {
    for (int id : {kIdcDiaryComment, kIdcDiaryHome})
        if (platform::Window* w = GetDlgItem(id)) w->EnableWindow(true);
    for (int id : {kIdcDiaryNotes, kIdcDiaryName, kIdcDiaryAlias, kIdcDiaryEmail, kIdcDiaryLoc})
        if (platform::Window* w = GetDlgItem(id)) w->EnableWindow(!own_);
}

void CVessaDiaryDlg::ShowDiaryStats(const DiaryStats& s) {
    // 7500 seconds are 125 minutes, shown as an age of 2:05.
    const int minutes = s.playSeconds / kSecondsPerMinute;
    char line[2048];
    std::snprintf(
        line, sizeof line,
        "Level: %d, %s (%s), Age: %d:%02d\r\nKills: %d, PKs: %d, Deaths:%d, Incarnations:%d\r\n"
        "Born in %X mod %X on %s\r\nHas traveled through %d mods (last mod: %X)\r\n%s\r\n"
        "Last Encountered: %s\r\n",
        s.level, s.levelName.c_str(), s.className.c_str(), minutes / kMinutesPerHour,
        minutes % kMinutesPerHour, s.kills, s.playerKills, s.deaths, s.incarnations, unsigned(s.version),
        unsigned(s.birthCrc & kLowWordMask), DateText(s.birthTime, "<unknown birthdate>").c_str(), s.travel,
        unsigned(s.lastCrc & kLowWordMask),
        (s.mods & kModsUnofficialFlag) ? "At least one mod was unofficial." : "All mods official versions.",
        DateText(s.lastEncountered, "<unknown>").c_str());
    std::string stats = line;
    // The kill line appears only if at least one of the two counts is not zero.
    KillStats k = ReadKillStats(name_, serial_, -1);
    if (k.killed != 0 || k.killedBy != 0) {
        std::snprintf(line, sizeof line, "Times killed by you: %d. Killed you %d times.\r\n", k.killed,
                      k.killedBy);
        stats += line;
    }
    stats += "Rating: " + std::to_string(s.rating) + "\r\n";
    auto bio = [&](int id) { return GetDlgItemText(id).substr(0, kBioShownChars); };
    stats += "\r\n--- BIO ---\r\nName: " + bio(kIdcDiaryName) + "\r\nAlias: " + bio(kIdcDiaryAlias) +
             "\r\nEmail: " + bio(kIdcDiaryEmail) + "\r\nLoc: " + bio(kIdcDiaryLoc) + "\r\n";
    // The gag value is shown only to a player with some administrator rights.
    if (MyRights() != 0) stats += "\r\nGag:" + std::to_string(s.gag) + "\r\n";
    // Karma and equipment come from the live hero table, not from the page, so they appear just
    // for a player who is currently in it.
    int slot = FindHeroBySerNum(serial_);
    if (slot >= 0) {
        Hero& h = HeroTable()[slot];
        // GetLanguageRating needs somewhere to put these two results; only its returned text is
        // used here. The two ratings below are shown one higher than computed, so 0 reads as 1.
        std::int64_t ratio = 0;
        int tier = 0;
        stats += std::string("\r\n--- KARMA ---\r\nLanguage: ") + GetLanguageRating(h, ratio, tier) +
                 "\r\nAgressiveness: " + std::to_string(HeroAggressiveness(h) + 1) +
                 "\r\nBravery: " + std::to_string(HeroBravery(h) + 1) +
                 "\r\nBirth Vessa ID: " + FormatBirthVessaId(std::int32_t(h.creatorSerial)) + "\r\n";
        stats += "\r\n--- EQUIP (if known) ---\r\n";
        // The weapon in hand comes first, then the listed kinds by slot, so kind 22 reads slot 12.
        // An item number of 0 is an empty slot and is left out.
        std::vector<int> shown = {h.handInUse};
        for (int kind : kDiaryEquipKinds) shown.push_back(h.equipped[kind - kFirstEquipKind]);
        for (int item : shown)
            if (item != 0) stats += std::string(GetItemName(item)) + "\r\n";
    }
    SetDlgItemText(kIdcDiaryStats, stats);
    // Kept for the guild button, whose click handler makes the same test as the enabling below.
    guildId_ = s.guildId;
    if (platform::Window* w = GetDlgItem(kIdcDiaryGuild)) w->EnableWindow(guildId_ >= 1);
}

std::string CVessaDiaryDlg::StatsText() const {
    return GetDlgItemText(kIdcDiaryStats);
}

// Tries the player's skin, then the class default, then "adventurer", and keeps the first sheet
// that loads. If none does, pictureLoaded_ stays false and OnPaint draws a black area.
void CVessaDiaryDlg::LoadPicture() {
    pictureLoaded_ = false;
    if (skin_.size() <= 1) return;
    // A censored skin is replaced by name here; skin_ itself is unchanged, so a later load can
    // show it once it is no longer censored.
    const std::string skin = IsSkinCensored(skin_, kCensorQuery) ? std::string("adventurer") : skin_;
    // Key and class may come from a peer's page: the class title checks both ranges.
    const std::string classSkin = GetClassTitle(fallbackSkinKey_, fallbackClass_ - 1);
    for (const std::string& name : {skin, classSkin, std::string("adventurer")}) {
        // The name test stands first because the name may come from a page and is about to become
        // part of a file path. A sheet without height is refused, since its height is also the
        // width of one frame.
        if (!IsSafeSkinName(name) || picture_.Load(SkinFilePath(name), nullptr) == 0 ||
            picture_.GetHeight() < 1)
            continue;
        MaskSpriteGuides(picture_, kPlayerSheetGuides);
        // The sheet's clear colour (its top-left pixel) shows as the frame's black, not as the
        // colour that marks it.
        picture_.GetSurface().Colours()[picture_.Pixel(0, 0)] = platform::PaletteEntry{0, 0, 0};
        pictureLoaded_ = true;
        return;
    }
}

// Returns false only when the own public comment is refused; callers must then leave the page as
// it is. Having nothing to save counts as success.
bool CVessaDiaryDlg::SaveAsNeeded() {
    if (!edited_) return true;
    if (own_) {
        std::string comment = GetDlgItemText(kIdcDiaryComment);
        // The comment is kept 7-bit: the player is told, and the page stays for the edit.
        if (const std::string c = FirstEightBitLetter(comment); !c.empty()) {
            GameMessageBox(this, EightBitLetterLine("The public comment", c), "Not Allowed", platform::MB_OK);
            if (platform::Window* edit = GetDlgItem(kIdcDiaryComment)) edit->SetFocus();
            return false;
        }
        // Cleared only once the comment has passed the check. After a refusal the page is still
        // marked as edited, so the next attempt to leave tests it again.
        edited_ = false;
        TrimName(comment);
        ClientSettings().WriteString("Bio", "guildURL", comment);
        ClientSettings().WriteString("Bio", "homeURL", GetDlgItemText(kIdcDiaryHome));
        return true;
    }
    edited_ = false;
    // Notes are stored by serial, so a page without one has nowhere to put them.
    if (serial_ == 0) return true;
    WriteDiaryNotes(serial_, GetDlgItemText(kIdcDiaryNotes));
    for (const char* ext : {".ini", ".txt"}) {
        std::string legacy = LegacyPagePath(name_, ext);
        if (!legacy.empty() && platform::fs::Exists(legacy)) platform::fs::Delete(legacy);
    }
    return true;
}

void CVessaDiaryDlg::RefreshDiaryList() {
    auto* list = Item<platform::ListView>(kIdcDiaryList);
    if (list == nullptr) return;
    // Sorting by ID reorders the rows in place. Any other column reloads the list in the order
    // ListDiaryPages gives, and the column is then set to 0.
    if (sortColumn_ == 1) {
        list->SortItems([](std::uintptr_t a, std::uintptr_t b, std::uintptr_t) {
            // Compared rather than subtracted, because serials use all 32 bits: 3000000000 minus 5
            // does not fit in an int and could come out negative.
            std::uint32_t x = std::uint32_t(a), y = std::uint32_t(b);
            return x < y ? -1 : x > y ? 1 : 0;
        });
    } else {
        rescan_ = true;
        LoadList();
        sortColumn_ = 0;
        // If the shown player is not among the reloaded rows, row 0 is selected instead, and the
        // next Tick loads its page.
        int shown = 0;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            bool same = std::uint32_t(list->GetItemData(row)) == serial_;
            list->SetItemImage(row, same ? 1 : 0);
            if (same && SameName(list->GetItemText(row, 0), name_)) shown = row;
        }
        if (list->GetItemCount() > 0)
            list->SetItemState(shown, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
    }
    int selected = list->GetNextItem(-1, platform::LVNI_SELECTED);
    if (selected >= 0) list->EnsureVisible(selected);
}

// Deletes the selected row's page and moves on to a neighbour. Edits are saved first, and a
// refused save stops the deletion.
void CVessaDiaryDlg::DeleteDiaryEntry(bool confirm) {
    if (!SaveAsNeeded()) return;
    auto* list = Item<platform::ListView>(kIdcDiaryList);
    if (list == nullptr) return;
    int row = list->GetNextItem(-1, platform::LVNI_SELECTED);
    if (row < 0) return;
    std::string name = list->GetItemText(row, 0);
    std::uint32_t serial = std::uint32_t(list->GetItemData(row));
    // A row without a name is asked about even when the caller wants no question.
    if (confirm || name.empty()) {
        std::string question = "You really want to delete " + name + "'s page from your Vessa Diary?";
        if (GameMessageBox(this, question, "Are You Sure?", kYesNoBox) != kYes) return;
    }
    DeletePageRow(*list, row, serial, name);
    int count = list->GetItemCount();
    if (count == 0) return;
    // The row that moved up takes the deleted one's place. After deleting row 4 of five, four rows
    // remain and row 3, the last, is shown.
    int next = row < count ? row : count - 1;
    // Both resets keep the save inside SelectName from writing notes back for the serial just
    // deleted.
    edited_ = false;
    serial_ = 0;
    SelectName(list->GetItemText(next, 0), std::uint32_t(list->GetItemData(next)));
}

// Asks twice, and nothing is deleted before the second yes. The keep list is built between the
// questions.
void CVessaDiaryDlg::OnPrune() {
    auto* list = Item<platform::ListView>(kIdcDiaryList);
    int n = list ? list->GetItemCount() : 0;
    char text[512];
    if (n <= kPruneKeep) {
        std::snprintf(text, sizeof text,
                      "Your vessa diary has only %d entries.  There is no need of pruning at this time.", n);
        GameMessageBox(this, text, "Diary Not Gargantuan!", kOkBox);
        return;
    }
    std::snprintf(
        text, sizeof text,
        "Your vessa diary contains %d entries.  If you proceed, you will PERMANENTLY DELETE all but the "
        "%d most recent characters you have encountered.\r\n\r\nCharacters to whom you have given a "
        "buddy hat, will not be deleted.",
        n, kPruneKeep);
    if (GameMessageBox(this, text, "Prune Vessa Diary?", kYesNoBox) != kYes) return;
    // Kept on the heap because the list has room for kPruneKeep entries, a lot to put on the
    // stack.
    auto keep = std::make_unique<PruneKeepList>();
    BuildPruneKeepList(*keep);
    std::snprintf(
        text, sizeof text,
        "If you continue, the %d oldest non-buddy pages will be PERMANENTLY DELETED.\r\n\r\nIs this "
        "what you want?",
        n - kPruneKeep);
    if (GameMessageBox(this, text, "Prune Vessa Diary?", kYesNoBox) != kYes) return;
    DeleteUnkeptEntries(*keep);
    GameMessageBox(this, "All done.  Your disk drive thanks you!", "Vessa Diary Pruned", kOkBox);
}

void CVessaDiaryDlg::DeleteUnkeptEntries(const PruneKeepList& keep) {
    auto* list = Item<platform::ListView>(kIdcDiaryList);
    if (list == nullptr) return;
    // Goes from the bottom up, so a deletion moves only rows that have already been looked at.
    for (int row = list->GetItemCount() - 1; row >= 0; --row) {
        if (row >= list->GetItemCount()) continue;
        std::string name = list->GetItemText(row, 0);
        std::uint32_t serial = std::uint32_t(list->GetItemData(row));
        // The name is cut exactly as KeepNewestPages cut it; comparing a long name in full would
        // miss its entry and delete a page that was meant to stay.
        if (keep.Holds(serial, name.substr(0, kPruneNameChars))) continue;
        // Shown first so that the delete takes exactly this row.
        list->SetItemState(-1, 0, platform::LVIS_SELECTED);
        list->SetItemState(row, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
        // Drops the edited mark so that the SelectName after the loop does not save notes for a
        // page that has just been removed.
        edited_ = false;
        DeletePageRow(*list, row, serial, name);
    }
    // The page shown before may be gone, so the first remaining row is loaded.
    if (list->GetItemCount() > 0) SelectName(list->GetItemText(0, 0), std::uint32_t(list->GetItemData(0)));
}

void CVessaDiaryDlg::Tick() {
    if (!IsWindow() || !IsWindowVisible()) return;
    // The frame follows from the clock, not from a count of calls, so uneven ticks do not change
    // the speed. With 200 ms a frame and 4 frames, tick 1000 would give frame 1.
    int frame = int(platform::clock::TickCount() / kDiaryFrameMs) % kDiaryFrames;
    if (frame != frame_) {
        frame_ = frame;
        if (GetDlgItem(kIdcDiaryPicture)) {
            // Only the picture is repainted, and without erasing, so the step does not flicker
            // through the whole window.
            const platform::Rect r = ControlArea(*this, kIdcDiaryPicture);
            InvalidateRect(&r, false);
        }
    }
    // Selecting a row with the keyboard sends no message that WindowProc handles, so the selection
    // is polled here and its page loaded when it differs from the one shown.
    auto* list = Item<platform::ListView>(kIdcDiaryList);
    int row = list ? list->GetNextItem(-1, platform::LVNI_SELECTED) : -1;
    if (row < 0) return;
    std::uint32_t serial = std::uint32_t(list->GetItemData(row));
    std::string name = list->GetItemText(row, 0);
    if (serial != serial_ || !SameName(name, name_)) SelectName(name, serial);
}

void CVessaDiaryDlg::OnBuddyChanged(std::uint32_t serial, int buddy) {
    // A change for another player needs nothing here, as SelectName reads the buddy value from the
    // page when that player is shown.
    if (serial != serial_) return;
    buddy_ = buddy;
    Invalidate(false);
}

void CVessaDiaryDlg::OnMenuCommand(int id) {
    if (id == kCmdDiaryDelete) DeleteDiaryEntry(true);
    if (id == kCmdDiaryPruneAll) OnPrune();
}

void CVessaDiaryDlg::OnPaint() {
    platform::PaintDc dc(*this);
    PaintBookBackground(dc, GetClientRect());
    auto rectOf = [this](int id) { return ControlArea(*this, id); };
    platform::Rect frame = rectOf(kIdcDiaryPicture);
    if (pictureLoaded_ && picture_.GetHeight() > 1) {
        int cell = picture_.GetHeight();
        // The sheet is a row of square cells as wide as it is high. The first cell is skipped, and
        // so is one pixel at the left and top of each frame: with a height of 64, frame 0 is {65,
        // 1, 128, 64} and frame 2 is {193, 1, 256, 64}.
        platform::Rect from{1 + (frame_ + 1) * cell, 1, (frame_ + 2) * cell, cell};
        picture_.Draw(dc, &frame, &from);
        DrawBorder3d(dc, frame, kBorderLight, kBorderDark);
    } else {
        dc.FillSolidRect(frame, platform::Rgb(0, 0, 0));
    }
    auto withLabel = [](platform::Rect r) {
        r.top -= kLabelRise;
        return r;
    };
    DrawBorder3d(dc, rectOf(kIdcDiaryStats), kBorderLight, kBorderDark);
    DrawBorder3d(dc, withLabel(rectOf(kIdcDiaryNotes)), kBorderLight, kBorderDark);
    DrawBorder3d(dc, withLabel(rectOf(kIdcDiaryComment)), kBorderLight, kBorderDark);
    DrawBorder3d(dc, rectOf(kIdcDiaryHome), kBorderLight, kBorderDark);
    DrawBorder3d(dc, rectOf(kIdcDiaryList), kListBorderLight, kBorderDark);
    // Drawn after the picture, which would otherwise cover it.
    if (buddy_ != 0) DrawBuddyIcon(&dc, buddy_, frame.left + kBuddyInset, frame.top + kBuddyInset);
    // The no-prefix flag keeps an ampersand in a player's name as a plain letter instead of
    // underlining the next one.
    DrawShadowText(dc, rectOf(kIdcDiaryTitle), name_, kTitleColour, "Tempus Sans ITC", -kTitleSize, 1,
                   platform::kDtNoPrefix);
    // Read from the edits at each paint, so the block follows the controls' current text and not
    // the stored page.
    std::string block =
        "Name: " + GetDlgItemText(kIdcDiaryName) + "\r\nAlias: " + GetDlgItemText(kIdcDiaryAlias) +
        "\r\nEmail: " + GetDlgItemText(kIdcDiaryEmail) + "\r\nLoc: " + GetDlgItemText(kIdcDiaryLoc) + "\r\n";
    DrawShadowText(dc, rectOf(kIdcDiaryBioBlock), block, kBioColour, "Verdana", -kBioBlockSize, 1,
                   platform::kDtNoPrefix);
}

/*
 * Keeps a list of monsters below a 256-pixel-high picture that shows the selected one. FillList
 * turns table records into rows whose item data is the monster id, and list notices pass the
 * chosen row to Select. Select caches the picture, kill counts and last map in members, then
 * invalidates the top area. The repaint reaches PaintTop, which composes everything in canvas_
 * from those members and the monster table before OnPaint copies it out. Select skips an id that
 * is already selected, so the cached figures are read on a change of selection, not on each
 * repaint.
 */
#include "play/items/monster_book_wnd.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/frame_services.h"
#include "editor/world_editor_state.h"
#include "frontend/shadow_text.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/window_dc.h"
#include "play/combat/kill_records.h"
#include "play/items/canvas_paint.h"
#include "play/items/spell_book.h"
#include "play/play_rules.h"
#include "play/vessa_profile.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/game_tables.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {

constexpr int kSide = 256;
constexpr int kPortraitHeight = 214;
constexpr int kListFontTenths = 110;
// Puts element before level in one sort key: element 2 level 5 gives 2005 and follows element 1
// level 40 at 1040. This holds while levels stay below 1000.
constexpr int kElementSortWeight = 1000;
constexpr std::uint32_t kStepMs = 1024;
// Strip frame for each step of 1024 ms, a loop of about 16 seconds. The highest index is 4, so a
// strip needs five frames to show every step.
constexpr int kFrames[kPortraitSteps] = {1, 4, 1, 4, 1, 2, 1, 4, 1, 3, 1, 4, 1, 1, 1, 4};
constexpr char kFace[] = "Tempus Sans ITC";
constexpr char kSeenSection[] = "monsters seen";
constexpr platform::Colour kRed = platform::Rgb(255, 0, 0);
constexpr platform::Colour kOrange = platform::Rgb(255, 204, 0);
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kListGrey = platform::Rgb(64, 64, 64);
constexpr unsigned kFlags = platform::kDtWordBreak | platform::kDtNoPrefix;

// Text beyond 511 characters is cut off. Arguments go straight to snprintf, so strings must be
// passed as c_str().
std::string Fmt(const char* fmt, auto... args) {
    char text[512];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

// Table text may fill its whole array without a terminator, so the length is bounded by the field
// size.
std::string Fixed(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

// Ids start at 1, so both 0 and the -1 of an empty selection give nullptr and callers can pass
// monster_ unchecked.
const MonsterRecord* Monster(int id) {
    const MonsterRecord* t = MonsterTable();
    if (t == nullptr || id < 1 || id >= kMonsterCount || !t[id].inUse) return nullptr;
    return &t[id];
}

// Ignores case while both strings last. When one ends first its zero byte makes it the smaller, so
// "Bat" comes before "Batlord".
int Compare(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const int x = std::tolower((unsigned char)*a), y = std::tolower((unsigned char)*b);
        if (x != y) return x - y;
    }
    return int((unsigned char)*a) - int((unsigned char)*b);
}

}  // namespace

int MonsterPortraitFrame(std::uint32_t tick) {
    // Tick 5200 is step 5 and gives frame 2. The 32-bit tick wraps on a whole number of loops, so
    // the sequence runs on without a jump.
    return kFrames[(tick / kStepMs) % kPortraitSteps];
}

CMonsterBookWnd::CMonsterBookWnd() = default;

CMonsterBookWnd::~CMonsterBookWnd() {
    // Done here while the members and this class's message map still exist for messages sent
    // during destruction.
    if (IsWindow()) DestroyWindow();
}

const platform::MessageMap& CMonsterBookWnd::GetMessageMap() const {
    using namespace platform;
    using C = CMonsterBookWnd;
    static const MessageMap map{&Window::GetMessageMap(),
                                {
                                    OnMessage(WM_CREATE, &C::OnCreate),
                                    OnMessage(WM_ERASEBKGND, &C::OnEraseBkgnd),
                                    OnMessage(WM_SIZE, &C::OnSize),
                                    OnMessage(WM_PAINT, &C::OnPaint),
                                    OnMessage(WM_LBUTTONUP, &C::OnLButtonUp),
                                    OnNotify(NM_CLICK, kMonsterBookListId, &C::OnListClick),
                                    OnNotify(LVN_ITEMCHANGED, kMonsterBookListId, &C::OnListChanged),
                                    OnNotify(LVN_COLUMNCLICK, kMonsterBookListId, &C::OnColumnClick),
                                }};
    return map;
}

int CMonsterBookWnd::OnCreate(platform::CreateStruct*) {
    using namespace platform;
    listFont_ = CreatePointFont(ScaleFont(kListFontTenths), kFace);
    // Created with an empty rectangle; OnSize gives the list its place.
    if (list_.Create("", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, {}, this,
                     kMonsterBookListId)) {
        list_.SetFont(listFont_);
        list_.SetTextColour(kWhite);
        list_.SetBkColour(kListGrey);
        list_.SetTextBkColour(kListGrey);
        list_.InsertColumn(0, "Monster Name", LVCFMT_LEFT, 115);
        list_.InsertColumn(1, "Element", LVCFMT_LEFT, 80);
        list_.InsertColumn(2, "ID #", LVCFMT_LEFT, 45);
    }
    backgroundLoaded_ = background_.Load(ArtPath("bkDemon.jpg"), GamePalettePointer()) == 1;
    canvas_.Create(kSide, kSide, 0, GamePalettePointer());
    portrait_.Create(kSide, kSide, 0, GamePalettePointer());
    return 0;
}

std::intptr_t CMonsterBookWnd::OnEraseBkgnd(std::uintptr_t) {
    // Claims the background as erased, which avoids a flash before OnPaint copies the finished
    // canvas.
    return 1;
}

void CMonsterBookWnd::OnSize(std::uintptr_t, std::intptr_t) {
    const platform::Rect c = GetClientRect();
    top_ = {0, 0, c.right, kMonsterBookTopHeight};
    // The max keeps the rectangle from turning inside out: a client height of 200 gives an empty
    // list at 256.
    if (list_.IsWindow())
        list_.MoveWindow({0, kMonsterBookTopHeight, c.right, std::max(c.bottom, kMonsterBookTopHeight)});
}

int CMonsterBookWnd::FillList() {
    if (!list_.IsWindow()) return 0;
    backgroundLoaded_ = background_.Load(ArtPath("bkDemon.jpg"), GamePalettePointer()) == 1;
    // Saved before the rows go, because a change notice during the clearing would run Select(-1)
    // and reset monster_.
    const int keep = monster_;
    list_.DeleteAllItems();
    for (int id = 1; id < kMonsterCount; ++id) {
        const MonsterRecord* m = Monster(id);
        if (m == nullptr) continue;
        // Outside the editor a monster is listed once its id has an entry in the seen section;
        // Select reads the same entry as the last map number.
        if (!IsWorldEditorOpen() && ReadVessaProfileString(kSeenSection, std::to_string(id)).empty())
            continue;
        const int row = list_.InsertItem(list_.GetItemCount(), Fixed(m->name, kShortNameSize));
        list_.SetItemData(row, std::uintptr_t(id));
        list_.SetItemText(row, 1, Fmt("%s %d", GetElementName(m->element).c_str(), m->level));
        list_.SetItemText(row, 2, Fmt("%d", id));
    }
    SortRows();
    // Looked up by id after sorting, since the row number may have changed.
    const int row = keep >= 0 ? list_.FindItemByData(std::uintptr_t(keep)) : -1;
    if (row >= 0) {
        list_.SetItemState(row, platform::LVIS_SELECTED | platform::LVIS_FOCUSED,
                           platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
        list_.EnsureVisible(row);
    }
    return list_.GetItemCount();
}

void CMonsterBookWnd::SortRows() {
    const int column = sortColumn_;
    const bool down = descending_;
    // The callback receives item data, not row numbers, so a and b are monster ids that index the
    // table directly.
    list_.SortItems([column, down](std::uintptr_t a, std::uintptr_t b, std::uintptr_t) {
        const MonsterRecord& x = MonsterTable()[a];
        const MonsterRecord& y = MonsterTable()[b];
        int order = column == 0   ? Compare(x.name, y.name)
                    : column == 1 ? (x.element * kElementSortWeight + x.level) -
                                        (y.element * kElementSortWeight + y.level)
                                  : int(a) - int(b);
        return down ? -order : order;
    });
}

void CMonsterBookWnd::Select(int row) {
    const int id = row >= 0 ? int(list_.GetItemData(row)) : -1;
    if (id == monster_) return;
    // The old monster's state is cleared first, so an empty row or an unused record leaves nothing
    // of it on show.
    picture_.Free();
    monster_ = -1;
    kills_ = killedYou_ = 0;
    lastMap_ = -1;
    if (const MonsterRecord* m = Monster(id)) {
        monster_ = id;
        std::string path;
        WorldFilePath(path, CurrentWorldName(), "monsters\\" + Fixed(m->skin, kShortNameSize) + ".bmp");
        if (picture_.Load(path, GamePalettePointer()) && picture_.IsLoaded()) {
            MaskSpriteGuides(picture_, 0);
            // Applies this record's colours to the freshly loaded copy, so monsters sharing a skin
            // file can look different.
            RecolorDib(picture_, m->colorTable);
        }
        const KillStats stats = ReadKillStats("", std::uint32_t(-1), id);
        kills_ = stats.killed;
        killedYou_ = stats.killedBy;
        const std::string seen = ReadVessaProfileString(kSeenSection, std::to_string(id));
        // Without an entry lastMap_ stays -1, which PaintTop shows as "nowhere".
        if (!seen.empty()) lastMap_ = std::atoi(seen.c_str());
    }
    InvalidateRect(&top_, false);
}

void CMonsterBookWnd::OnListClick(platform::NotifyHeader*, std::intptr_t*) {
    PlaySoundByName("ListClick.wav");
    Select(list_.GetNextItem(-1, platform::LVNI_SELECTED));
}

void CMonsterBookWnd::OnListChanged(platform::NotifyHeader*, std::intptr_t*) {
    // Also covers keyboard moves. A row losing its selection sends this too, so Select may run
    // with -1 before it gets the new row.
    Select(list_.GetNextItem(-1, platform::LVNI_SELECTED));
}

void CMonsterBookWnd::OnColumnClick(platform::NotifyHeader* header, std::intptr_t*) {
    const auto* record = reinterpret_cast<const platform::NmListView*>(header);
    const int column = record ? record->iSubItem : 0;
    // The same column flips direction and another starts ascending. As the list begins ascending
    // by name, a first click on that header makes it descending.
    descending_ = column == sortColumn_ ? !descending_ : false;
    sortColumn_ = column;
    SortRows();
}

void CMonsterBookWnd::OnLButtonUp(std::uint32_t, platform::Point p) {
    if (!top_.Contains(p)) return;
    zoom_ = !zoom_;
    InvalidateRect(&top_, false);
    if (const MonsterRecord* m = Monster(monster_))
        PlaySoundByName(zoom_ ? Fixed(m->painSound, kSoundNameSize) : Fixed(m->growlSound, kSoundNameSize));
}

void CMonsterBookWnd::TickRedraw() {
    // The portrait frame depends on the clock, so animation needs repeated repaints; a hidden
    // window is skipped.
    if (IsWindow() && IsWindowVisible()) InvalidateRect(&top_, false);
}

void CMonsterBookWnd::PaintTop() {
    if (!canvas_.IsLoaded()) return;
    canvas_.Fill(0);
    if (!backgroundLoaded_) return;
    const platform::Rect all{0, 0, kSide, kSide};
    background_.StretchDraw(canvas_, &all, nullptr);
    const int W = top_.Width() > 0 ? top_.Width() : kSide, H = kMonsterBookTopHeight;
    if (picture_.IsLoaded() && portrait_.IsLoaded()) {
        const int s = picture_.GetHeight();
        const int frame = MonsterPortraitFrame(platform::clock::TickCount());
        // Frames are squares as high as the strip. The cut drops a one-pixel edge and the bottom
        // sixth: with s = 128, frame 4 gives {513, 1, 639, 106}.
        const platform::Rect source{frame * s + 1, 1, frame * s + s - 1, s - s / 6 - 1};
        const int clear = picture_.Pixel(0, 0);
        portrait_.Fill(clear);
        // A strip too short for this frame leaves the portrait filled with the clear colour.
        if (source.right <= picture_.GetWidth() && source.Width() > 0 && source.Height() > 0) {
            const int w = source.Width(), h = source.Height();
            platform::Rect target{0, 0, kSide, kPortraitHeight};
            // Unzoomed small frames keep their size, right of centre: a width of 126 in a panel of
            // 256 gives x = 97 and y = 32. Zoomed or large ones stretch over the whole portrait.
            if (!zoom_ && w < kSide && h < kSide) {
                const int x = 3 * ((W - w) / 2) / 2, y = ((W - w) / 2) / 2;
                target = {x, y, x + w, y + h};
            }
            picture_.StretchDraw(portrait_, &target, &source);
        }
        const platform::Rect part{0, 0, kSide, kPortraitHeight};
        // The offset 256 / 6 = 42 plus the height 214 ends exactly at the canvas bottom.
        canvas_.CopyFrom(portrait_, 0, H / 6, &part, clear);
    }
    platform::DeviceContext& dc = *canvas_.Dc();
    const platform::Rect body{5, 30 + 5, kSide - 5, kSide - 5};
    const MonsterRecord* m = Monster(monster_);
    if (m == nullptr) {
        DrawShadowText(dc, {0, 0, kSide, kSide}, "\r\nPlease\r\nSelect\r\na\r\nMonster\r\n", kRed, kFace,
                       -200, 1, kFlags);
        return;
    }
    DrawShadowText(dc, {0, 0, kSide, 40}, Fixed(m->name, kShortNameSize), kRed, kFace, -200, 1, kFlags);
    DrawShadowText(dc, body, Fmt("Level %d %s Demon\r\n", m->level, GetElementName(m->element).c_str()),
                   kOrange, "Arial", -110, 1, kFlags);
    DrawShadowText(
        dc, {body.left, body.top + 20, body.right, body.bottom},
        Fmt("HP: %d   MP: %d    A: %d    D: %d\r\n", m->maxHP, m->maxMP, m->attackPoints, m->defensePoints),
        kWhite, "Arial Bold", -90, 1, kFlags);
    std::string stats = Fmt(
        "STR: %d\r\nWIS:  %d\r\nSTA:  %d\r\nAGI:   %d\r\nDEX: %d\r\nXP:   %d\r\n%s:  %d\r\n", m->strength,
        m->wisdom, m->stamina, m->agility, m->dexterity, m->xp, TheWorldConfig().goldName.c_str(), m->gold);
    const int indent = IsWorldEditorOpen() ? 0 : 16;
    if (IsWorldEditorOpen())
        stats +=
            Fmt("ID#: %d,  Skin: %s\r\n(%s, %s)\r\n", monster_, Fixed(m->skin, kShortNameSize).c_str(),
                Fixed(m->growlSound, kSoundNameSize).c_str(), Fixed(m->painSound, kSoundNameSize).c_str());
    DrawShadowText(dc, {body.left + indent, body.top + 45, body.right, body.bottom}, stats, kWhite, "Arial",
                   90, 1, kFlags);
    std::string where = "nowhere";
    // The number comes from profile text, so its range is checked before it indexes the map table.
    if (lastMap_ >= 0 && lastMap_ < kMapCount)
        where = Fixed(SmallTables().maps[lastMap_].mapName, kMapNameSize);
    DrawShadowText(
        dc, {body.left, body.bottom - 30, body.right, body.bottom},
        Fmt("#killed: %d, #killed you: %d\r\nLast Seen: %s\r\n", kills_, killedYou_, where.c_str()), kOrange,
        "Arial", -90, 1, kFlags);
}

void CMonsterBookWnd::OnPaint() {
    // PaintTop dereferences Dc() without a test, so any direct caller must make sure of it as
    // well.
    if (canvas_.IsLoaded() && canvas_.Dc()) PaintTop();
    PaintCanvas(*this, canvas_);
}

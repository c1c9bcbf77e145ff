/*
 * Runs the spell book panel: a list of the known spells under a picture with the selected spell's
 * details, a ring of element filters and two buttons. A mouse press is resolved by HitTest and
 * acted on at release; a filter change rebuilds the list through RefreshSpellList, and
 * TakeSelection then carries the selected row into the shared SelectedSpell, the remembered spell
 * of the filter and the sparkle pool. PaintTop draws the details from that shared selection, not
 * from the list. AnimateSparkles has to be called repeatedly from outside to keep the sparkles
 * moving.
 */
#include "play/items/magic_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/frame_services.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "editor/world_editor_state.h"
#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "play/combat/action_effect.h"
#include "play/combat/combat_drawing.h"
#include "play/combat/fight_rules.h"
#include "play/combat/gift_codes.h"
#include "play/combat/particles.h"
#include "play/items/canvas_paint.h"
#include "play/items/item_icons.h"
#include "play/items/item_text.h"
#include "play/items/learn_spell_dlg.h"
#include "play/items/magic_pane.h"
#include "play/items/panel_refresh.h"
#include "play/items/spell_book.h"
#include "play/items/trophy_bag.h"
#include "resources/client_resources.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/game_tables.h"

namespace {

constexpr int kCanvasSide = 256;
constexpr int kCanvasHeight = kMagicTopHeight + 2 * kMagicButtonHeight;
constexpr int kNameColumnWidth = 150;
constexpr int kElementColumnWidth = 80;
constexpr int kListFontTenths = 110;
constexpr int kTitleFontTenths = 200;
constexpr int kCircleWidth = 40;
constexpr int kCircleHeight = 20;
constexpr int kSparkleStepMs = 80;
constexpr int kSparklesPerStep = 3;
constexpr int kSparkleJitter = 12;
constexpr double kSparkleStepA = 0.13659086956521738;
constexpr double kSparkleStepB = 0.08490783783783784;
// Angles in radians: eight steps of an eighth turn, starting a quarter turn back from the x axis,
// which is the top of the ring because y grows downwards.
constexpr double kRingStep = 0.7853975;
constexpr double kRingStart = -1.570795;
constexpr int kMessageBoxYesNo = 4;
constexpr int kAnswerYes = 6;
constexpr char kFace[] = "Tempus Sans ITC";
constexpr platform::Colour kRed = platform::Rgb(255, 0, 0);
constexpr platform::Colour kDarkRed = platform::Rgb(128, 0, 0);
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kCyan = platform::Rgb(0, 255, 255);
constexpr platform::Colour kYellow = platform::Rgb(255, 255, 0);
constexpr unsigned kTextFlags = platform::kDtWordBreak | platform::kDtNoPrefix;
constexpr unsigned kCentred =
    platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine | platform::kDtNoPrefix;

CWndMagic*& Instance() {
    static CWndMagic* window = nullptr;
    return window;
}

const SpellRecord* Spell(int spell) {
    const SpellRecord* spells = SpellTable();
    if (spells == nullptr || spell < 0 || spell >= kSpellCount || !spells[spell].inUse) return nullptr;
    return &spells[spell];
}

// Filters beyond the eight elements show every element.
int FilterOfElement(int element) {
    return element >= 0 && element < kAllElementsFilter ? element : kAllElementsFilter;
}

}  // namespace

CWndMagic::CWndMagic() = default;

// Destroys the window while the object is still a CWndMagic, so OnDestroy can run and withdraw the
// shared pointers; in the base destructor this class's handlers would no longer be reached.
CWndMagic::~CWndMagic() {
    if (IsWindow()) DestroyWindow();
}

const platform::MessageMap& CWndMagic::GetMessageMap() const {
    using namespace platform;
    using C = CWndMagic;
    static const MessageMap map{&ListPanel::GetMessageMap(),
                                {
                                    OnMessage(WM_LBUTTONUP, &C::OnLButtonUp),
                                    OnNotify(NM_CLICK, kMagicListId, &C::OnListClick),
                                    OnNotify(LVN_ITEMCHANGED, kMagicListId, &C::OnListChanged),
                                    OnNotify(NM_RCLICK, kMagicListId, &C::OnListRightClick),
                                    OnCommand(kCmdForgetSpell, &C::OnForget),
                                }};
    return map;
}

int CWndMagic::OnCreate(platform::CreateStruct*) {
    using namespace platform;
    Instance() = this;
    ThePossessionWindows().spellBook = this;
    // Looks the window up at each call and does nothing once OnDestroy has cleared it.
    ThePossessionWindows().refillSpells = [] {
        if (Instance()) Instance()->RefreshSpellList();
    };
    canvas_.Create(kCanvasSide, kCanvasHeight, 0, GamePalettePointer());
    Surface strip;
    castIcons_.Create(kIconStripSide, kIconStripSide, kIconMaskColour);
    if (LoadBitmapResource(kSpellIconsBitmapId, strip, &ClientResources())) castIcons_.Add(strip);
    if (CreateList(kMagicListId, {{"Spell Name", kNameColumnWidth}, {"Element", kElementColumnWidth}}))
        list_.SetImageList(&castIcons_, LVSIL_SMALL);
    return 0;
}

void CWndMagic::OnDestroy() {
    if (Instance() == this) Instance() = nullptr;
    ThePossessionWindows().spellBook = nullptr;
    ThePossessionWindows().refillSpells = nullptr;
    Default();
}

// The picture's rectangles are fixed canvas positions and ignore the window's size; only the list
// placed at the end follows it.
void CWndMagic::OnSize(std::uintptr_t, std::intptr_t) {
    // A name takes one line of the title font; the details' six lines end above the ring's top circle.
    title_ = {8, 24, kCanvasSide - 8, 56};
    details_ = {8 + 10, 56 + 4, kCanvasSide - 8 - 10, 162};
    ring_ = {28, 174, kCanvasSide - 28, 242};
    newSpells_ = {0 + 6, kMagicTopHeight + 4, kCanvasSide - 6, kMagicTopHeight + kMagicButtonHeight - 4};
    elements_ = {6, kMagicTopHeight + kMagicButtonHeight + 4, kCanvasSide - 6, kCanvasHeight - 4};
    const double cx = (ring_.left + ring_.right) / 2.0, cy = (ring_.top + ring_.bottom) / 2.0;
    const double rx = ring_.Width() / 2.0, ry = ring_.Height() / 2.0;
    for (int i = 0; i < kAllElementsFilter; ++i) {
        // The ring's centre is (128, 208) with radii 100 and 34. Element 0 lands at the top, (128,
        // 174), and element 2 at the right, (228, 208).
        const double angle = i * kRingStep + kRingStart;
        const int x = int(cx + std::cos(angle) * rx), y = int(cy + std::sin(angle) * ry);
        circles_[std::size_t(i)] = {x - kCircleWidth / 2, y - kCircleHeight / 2, x + kCircleWidth / 2,
                                    y + kCircleHeight / 2};
    }
    circles_[kAllElementsFilter] = {int(cx) - kCircleWidth / 2, int(cy) - kCircleHeight / 2,
                                    int(cx) + kCircleWidth / 2, int(cy) + kCircleHeight / 2};
    PlaceList(kCanvasHeight);
}

// Rebuilds the rows from the spells the vessa has and the current filter, and returns their
// number. It takes the refill mark first, as this rebuild answers any pending request.
int CWndMagic::RefreshSpellList() {
    if (!list_.IsWindow()) return 0;
    TakeSpellBookRefillMark();
    background_.Load(ArtPath("bkSpell.jpg"), GamePalettePointer());
    // A copy, taken before the rows go: a change notification during the deletion would run
    // TakeSelection and set the shared value to -1.
    const int selected = SelectedSpell();
    list_.DeleteAllItems();
    const SpellRecord* spells = SpellTable();
    if (spells == nullptr || LocalHero() == nullptr) return 0;
    for (int id = 0; id < kSpellCount; ++id) {
        const SpellRecord& s = spells[id];
        if (!s.inUse || !HasSpell(id)) continue;
        if (filter_ != kAllElementsFilter && s.element != filter_) continue;
        const int row =
            list_.InsertItem(list_.GetItemCount(), s.name, CanCastSpell(s.level, s.element) ? 1 : 0);
        list_.SetItemData(row, std::uintptr_t(id));
        list_.SetItemText(row, 1, FormatText("%s %d", GetElementName(s.element).c_str(), s.level));
    }
    // The selection comes back only if the spell is still known and passes the filter.
    const int row = selected >= 0 ? list_.FindItemByData(std::uintptr_t(selected)) : -1;
    if (row >= 0) SelectListRow(list_, row);
    InvalidateRect(nullptr, false);
    return list_.GetItemCount();
}

// Passing -1 only asks for the current row's spell. Otherwise the filter is switched to the
// spell's element when needed, so that its row can exist. A spell without a row isn't selected,
// and the result then names whichever row is, or -1.
int CWndMagic::SelectSpell(int spell) {
    if (!list_.IsWindow()) return -1;
    if (spell != -1) {
        const SpellRecord* s = Spell(spell);
        const int filter = s ? FilterOfElement(s->element) : kAllElementsFilter;
        if (filter != filter_) {
            filter_ = filter;
            RefreshSpellList();
        }
        const int row = list_.FindItemByData(std::uintptr_t(spell));
        if (row >= 0) {
            SelectListRow(list_, row);
            SelectedSpell() = spell;
        }
    }
    const int row = SelectedRow();
    return row >= 0 ? RowId(row) : -1;
}

void CWndMagic::TakeSelection(bool click) {
    const int row = SelectedRow();
    ParticlePool& sparkles = ThePool(PoolId::kSparkle);
    if (row < 0) {
        // Without a selected row the sparkles of the last spell go as well.
        SelectedSpell() = -1;
        ClearParticlePool(sparkles);
        InvalidateRect(nullptr, false);
        return;
    }
    if (click) PlaySoundByName("ListClick.wav");
    const int id = RowId(row);
    SelectedSpell() = id;
    // Kept per filter, so coming back to this element later restores the spell.
    RememberSpellOfFilter(filter_, id);
    if (const SpellRecord* s = Spell(id)) {
        InitParticlePool(sparkles, s->sparkleCount, s->fxRow, s->fxColumns, s->gravity % kMotionModulo,
                         s->loopStyle != 0, s->frameMs);
        InitCursorPools(s->fxRow);
    }
    InvalidateRect(nullptr, false);
}

void CWndMagic::OnListClick(platform::NotifyHeader*, std::intptr_t*) {
    TakeSelection(true);
}

void CWndMagic::OnListChanged(platform::NotifyHeader*, std::intptr_t*) {
    TakeSelection(false);
}

void CWndMagic::OnListRightClick(platform::NotifyHeader* header, std::intptr_t*) {
    // A click on the empty part of the list opens no menu. The row serves only for this test;
    // OnForget works on the shared selection.
    if (ClickedListRow(header) < 0) return;
    platform::Menu menu;
    menu.AppendMenu(platform::MF_STRING, kCmdForgetSpell, "Forget This Spell?");
    TrackRowMenu(menu, this);
}

void CWndMagic::OnForget() {
    // Copied, so that the question and the removal name the same spell even if the selection
    // changes while the box is open.
    const int id = SelectedSpell();
    const SpellRecord* s = Spell(id);
    Hero* me = LocalHero();
    if (s == nullptr || me == nullptr) return;
    // LearnableSpells leaves out spells costing under 1 PP, so one forgotten here could not be
    // bought back.
    if (s->ppCost < 1) {
        GameMessageBox(
            this,
            "Sorry, but this spell is too engrained within your vessa\r\nto ever be forgotten.\r\n\r\n"
            "It has become a part of you.",
            "Spell Is Unforgettable", 0);
        return;
    }
    const std::string question = FormatText(
        "Are you sure you want to forget this spell?\r\n\r\n     %s\r\n\r\nYou won't get anything in "
        "return for it.",
        s->name);
    if (GameMessageBox(this, question, "Forget Spell", kMessageBoxYesNo) != kAnswerYes) return;
    // Takes the spell away as a gift code with count -1: spell 12 becomes "S12", the form the
    // details show as ID in the editor.
    ApplyGiftCode(me, FormatText("S%d", id), -1);
    SelectedSpell() = -1;
    ClearParticlePool(ThePool(PoolId::kSparkle));
    RefreshSpellList();
}

// Folds the ring into one code: circle 3 gives kMagicPressCircle + 3, and OnLButtonUp subtracts
// the base to get the filter back. This needs the two button codes to lie below kMagicPressCircle
// and 0 to stay free for a miss.
int CWndMagic::HitTest(platform::Point p) const {
    if (newSpells_.Contains(p)) return kMagicPressNewSpells;
    if (elements_.Contains(p)) return kMagicPressElements;
    for (int i = 0; i <= kAllElementsFilter; ++i)
        if (circles_[std::size_t(i)].Contains(p)) return kMagicPressCircle + i;
    return 0;
}

void CWndMagic::OnMouseMove(std::uint32_t, platform::Point) {
    platform::SetCursor(platform::LoadStandardCursor(platform::StandardCursor::kArrow));
}

void CWndMagic::OnLButtonDown(std::uint32_t, platform::Point p) {
    pressed_ = HitTest(p);
    // With the capture the release arrives here even when the pointer has left the window.
    if (pressed_ != 0) SetCapture();
}

void CWndMagic::OnLButtonUp(std::uint32_t, platform::Point) {
    if (pressed_ == 0) return;
    ReleaseCapture();
    const int press = pressed_;
    // Reset before the action, since the dialog below runs its own message loop and must not find
    // a press still pending.
    pressed_ = 0;
    if (press >= kMagicPressCircle) {
        filter_ = press - kMagicPressCircle;
        PlaySoundByName("ListClick.wav");
        // Set before the refill, which selects the row of SelectedSpell; TakeSelection then stores
        // what was really selected, or -1 if the remembered spell has no row. The All filter keeps
        // the current spell.
        if (filter_ < kAllElementsFilter) SelectedSpell() = RememberedSpellOfFilter(filter_);
        RefreshSpellList();
        TakeSelection(false);
    } else if (press == kMagicPressNewSpells) {
        PlaySoundByName("OpenDialog.wav");
        CLearnSpellDlg dialog(this);
        dialog.DoModal();
    } else if (press == kMagicPressElements) {
        if (CMainFrame* frame = MainFrame()) frame->PostMessage(kMsgElementTraining);
    }
}

void CWndMagic::AnimateSparkles() {
    if (!IsWindow() || !IsWindowVisible()) return;
    const std::uint32_t now = platform::clock::TickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x50 is 96
    // ms, enough for a step.
    if (now - lastSparkle_ <= std::uint32_t(kSparkleStepMs)) return;
    lastSparkle_ = now;
    angleA_ += kSparkleStepA;
    angleB_ += kSparkleStepB;
    ParticlePool& sparkles = ThePool(PoolId::kSparkle);
    if (sparkles.capacity > 0) {
        // The spawn point swings between 28 and 228 across and between 48 and 228 down. The two
        // angles advance at different rates, so it wanders over the picture instead of circling
        // one ellipse.
        const int x = int(std::trunc(std::cos(angleA_) * 100)) + 128;
        const int y = int(std::trunc(std::sin(angleB_) * 90)) + 138;
        for (int i = 0; i < kSparklesPerStep; ++i) SpawnParticle(sparkles, x, y, kSparkleJitter);
    }
    InvalidateRect(&details_, false);
}

void CWndMagic::DrawRing(platform::DeviceContext& dc) {
    platform::Pen oldPen = dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, kYellow});
    for (int i = 0; i <= kAllElementsFilter; ++i) {
        const platform::Rect& r = circles_[std::size_t(i)];
        platform::Brush old = dc.SelectBrush(platform::Brush::Solid(i == filter_ ? kRed : kDarkRed));
        dc.Ellipse(r);
        dc.SelectBrush(old);
        const std::string label = i == kAllElementsFilter ? std::string("All") : GetElementName(i);
        // The label box is 64 wide on a circle of 40, which leaves room for longer element names.
        DrawShadowText(dc, {r.left - 12, r.top, r.right + 12, r.bottom}, label, kWhite, kFace, 90, 1,
                       kCentred);
    }
    dc.SelectPen(oldPen);
}

void CWndMagic::DrawDetails(platform::DeviceContext& dc) {
    const std::string heading =
        filter_ == kAllElementsFilter ? std::string("All Spells") : GetElementName(filter_) + " Spells";
    DrawShadowText(dc, {8, 2, kCanvasSide - 8, 24}, heading, kYellow, kFace, 120, 1, kTextFlags);
    const int id = SelectedSpell();
    const SpellRecord* s = Spell(id);
    // Covers an id of -1 as well as one the table doesn't have in use; the prompt takes the space
    // of title and details.
    if (s == nullptr) {
        const platform::Rect prompt{title_.left, title_.top, title_.right, details_.bottom};
        DrawShadowText(dc, prompt, "\r\nPlease Select\r\na Spell\r\n", kRed, kFace, kTitleFontTenths, 1,
                       kTextFlags | platform::kDtCenter);
        return;
    }
    DrawShadowText(dc, title_, s->name, kRed, kFace, kTitleFontTenths, 1, kTextFlags);
    std::string power;
    DescribeSpellPower(power, s->damage, IsGroupSpell(*s));
    std::string consumes;
    // Brings its own line break, so a spell that consumes nothing leaves no blank line.
    if (s->trophyConsumed > 0 && s->trophyConsumedCount > 0)
        consumes = FormatText("Consumes %d %s\r\n", s->trophyConsumedCount,
                              GetTrophyName(s->trophyConsumed).c_str());
    std::string text = FormatText(
        "Element: %s\r\nLevel: %d %s\r\nPower: %s\r\nRequires %d MP to cast\r\n%s%s\r\n",
        GetElementName(s->element).c_str(), s->level, CanCastSpell(s->level, s->element) ? "" : "(Can't use)",
        power.c_str(), s->mpCost, consumes.c_str(), IsGroupSpell(*s) ? "Affects Entire Group" : "");
    if (IsWorldEditorOpen()) text += FormatText("ID: S%d\r\n", id);
    DrawShadowText(dc, details_, text, kWhite, kFace, kListFontTenths, 1, kTextFlags);
}

void CWndMagic::PaintTop() {
    if (!canvas_.IsLoaded()) return;
    PaintBackground();
    platform::DeviceContext& dc = *canvas_.Dc();
    DrawDetails(dc);
    DrawRing(dc);
    // Drawn after the text and the ring so that sparkles pass over them; the button labels come
    // later and stay on top.
    DrawParticlePool(canvas_, ThePool(PoolId::kSparkle));
    for (const auto& [rect, label] :
         {std::pair{newSpells_, "New Spells"}, std::pair{elements_, "Elements"}}) {
        DrawOutlineRect(dc, rect, kCyan, 1);
        DrawShadowText(dc, rect, label, kCyan, kFace, kListFontTenths, 1, kCentred);
    }
}

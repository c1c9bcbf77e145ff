#include "frontend/create_vessa_wnd.h"

#include <cstring>

#include "core/frame_services.h"
#include "frontend/hero_skin.h"
#include "frontend/listed_names.h"
#include "frontend/pick_vessa_wnd.h"
#include "frontend/skin_categories.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/controls_common.h"
#include "platform/game_random.h"
#include "platform/input.h"
#include "platform/window_dc.h"

namespace {

constexpr int kCardBottom = 256;
constexpr int kListTop = 260;
constexpr int kListMargin = 4;
constexpr int kListFontTenths = 100;
constexpr const char* kListFace = "Tempus Sans ITC";

}  // namespace

CWndCreateVessa::CWndCreateVessa() = default;
CWndCreateVessa::~CWndCreateVessa() {
    if (IsWindow()) DestroyWindow();
}

const platform::MessageMap& CWndCreateVessa::GetMessageMap() const {
    using namespace platform;
    using C = CWndCreateVessa;
    static const MessageMap map{&Window::GetMessageMap(),
                                {
                                    OnMessage(WM_CREATE, &C::OnCreate),
                                    OnMessage(WM_SIZE, &C::OnSize),
                                    OnMessage(WM_ERASEBKGND, &C::OnEraseBkgnd),
                                    OnMessage(WM_PAINT, &C::OnPaint),
                                    OnMessage(WM_CTLCOLORLISTBOX, &C::OnCtlColorListBox),
                                }};
    return map;
}

int CWndCreateVessa::OnCreate(platform::CreateStruct*) {
    using namespace platform;
    labelLoaded_ = 0;
    listFont_ = CreatePointFont(ScaleFont(kListFontTenths), kListFace);
    // Never shown: the names a skin is drawn from.
    if (skins_.Create("", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT,
                      {}, this, kCreateVessaSkinListId)) {
        skins_.SetFont(listFont_);
        skins_.ShowWindow(SW_HIDE);
    }
    card_.CreateEx(0, "", WS_CHILD | WS_VISIBLE, {}, this, kCreateVessaCardId);
    ShowVessaOnCard();
    return 0;
}

void CWndCreateVessa::OnSize(std::uintptr_t, std::intptr_t size) {
    const int cx = platform::LowSigned(size);
    if (cx <= 0) return;
    const platform::Rect c = GetClientRect();
    cardRect_ = {c.left, c.top, c.right, kCardBottom};
    card_.MoveWindow(cardRect_);
    labelRect_ = {c.left, kCardBottom, c.right, c.bottom};
    listRect_ = {cx / 2, kListTop, cx - kListMargin, c.bottom - kListMargin};
    skins_.MoveWindow(listRect_);
}

std::intptr_t CWndCreateVessa::OnEraseBkgnd(std::uintptr_t target) {
    if (target) {
        platform::TargetDc dc(*reinterpret_cast<platform::DrawTarget*>(target));
        DrawVessaLabel(dc, label_, labelLoaded_, labelRect_);
    }
    return 1;
}

// Validating sends the pending erase, which draws the panel.
void CWndCreateVessa::OnPaint() {
    EndPaint(BeginPaint());
}

std::intptr_t CWndCreateVessa::OnCtlColorListBox(std::uintptr_t colours, std::intptr_t) {
    return ColourPanelListBox(colours);
}

int CWndCreateVessa::FillSkinList() {
    const platform::Cursor previous =
        platform::SetCursor(platform::LoadStandardCursor(platform::StandardCursor::kWait));
    skins_.ResetContent();
    UpdateWindow();
    int count = 0;
    for (const std::string& name : ListNamesWithoutExtension(SkinsFolder(), "*.bmp")) {
        skins_.AddString(name);
        ++count;
    }
    if (count > 0) skins_.SetCurSel(0);
    platform::SetCursor(previous);
    return count;
}

void CWndCreateVessa::PickRandomSkin() {
    Hero* local = LocalHero();
    if (!local) return;
    FreeHeroSkin(*local);
    skins_.SetCurSel(0);
    const int rows = skins_.GetCount();
    if (rows > 0) skins_.SetCurSel(int(platform::GameRand().Next() % unsigned(rows)));
    if (skins_.GetCurSel() >= 0) {
        const std::string skin = skins_.GetText(skins_.GetCurSel());
        std::memset(local->skinName, 0, sizeof local->skinName);
        std::strncpy(local->skinName, skin.c_str(), sizeof local->skinName - 1);
    }
    LoadHeroSkin(*local);
    ShowVessaOnCard();
}

int CWndCreateVessa::ShowVessaOnCard() {
    const Hero* local = LocalHero();
    if (!local || !card_.IsWindow()) return 0;
    ::ShowVessaOnCard(card_, *local);
    return 1;
}

void CWndCreateVessa::Tick() {
    if (card_.IsWindow()) card_.Animate();
}

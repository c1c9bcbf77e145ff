/*
 * Runs the side panel that gives the local vessa a random skin and shows it on the card.
 * FillSkinList puts the skin names into a hidden list box, and PickRandomSkin draws a row from it,
 * stores the name in the hero record, reloads the image and refreshes the card. Creating the
 * window does not fill the list, so FillSkinList has to run before a draw can find a name.
 */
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

constexpr int kListTop = 260;
constexpr int kListMargin = 4;
constexpr int kListFontTenths = 100;

}  // namespace

CWndCreateVessa::CWndCreateVessa() = default;
CWndCreateVessa::~CWndCreateVessa() {
    // Destroyed here while skins_ and this class's message map still exist; both are gone by the
    // time the base destructor runs.
    if (IsWindow()) DestroyWindow();
}

const platform::MessageMap& CWndCreateVessa::GetMessageMap() const {
    using namespace platform;
    using C = CWndCreateVessa;
    static const MessageMap map{&CVessaPanel::GetMessageMap(),
                                {
                                    OnMessage(WM_CREATE, &C::OnCreate),
                                    OnMessage(WM_SIZE, &C::OnSize),
                                }};
    return map;
}

int CWndCreateVessa::OnCreate(platform::CreateStruct*) {
    using namespace platform;
    // The font has to exist before the list box takes it below.
    CreateListFont(kListFontTenths);
    // Never shown: the names a skin is drawn from.
    if (skins_.Create("", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT,
                      {}, this, kCreateVessaSkinListId)) {
        skins_.SetFont(listFont_);
        skins_.ShowWindow(SW_HIDE);
    }
    CreateCard();
    ShowVessaOnCard();
    return 0;
}

void CWndCreateVessa::OnSize(std::uintptr_t, std::intptr_t size) {
    if (!PlaceCardAndLabel(size)) return;
    const int cx = platform::LowSigned(size);
    const platform::Rect c = GetClientRect();
    // Right half of the panel under the card: a width of 300 gives a list from x = 150 to 296.
    listRect_ = {cx / 2, kListTop, cx - kListMargin, c.bottom - kListMargin};
    skins_.MoveWindow(listRect_);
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
    // Freed first because LoadHeroSkin returns at once while a loaded image is present, which
    // would keep the old skin.
    FreeHeroSkin(*local);
    skins_.SetCurSel(0);
    const int rows = skins_.GetCount();
    // The unsigned modulo keeps the row in range: with 7 rows a draw of 23 selects row 2.
    if (rows > 0) skins_.SetCurSel(int(platform::GameRand().Next() % unsigned(rows)));
    // With no row selected the old name stays and is simply loaded again.
    if (skins_.GetCurSel() >= 0) {
        const std::string skin = skins_.GetText(skins_.GetCurSel());
        std::memset(local->skinName, 0, sizeof local->skinName);
        // The cleared buffer and the size less one keep the name terminated; a longer name is cut.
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

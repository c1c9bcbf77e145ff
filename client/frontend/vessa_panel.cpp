/*
 * Lays out and paints what the side panels share. A derived panel calls CreateListFont and
 * CreateCard when it is created, then PlaceCardAndLabel for each size. Drawing runs through
 * OnEraseBkgnd into the virtual PaintPanel, while the card, a child window, paints itself.
 */
#include "frontend/vessa_panel.h"

#include "core/frame_services.h"
#include "frontend/pick_vessa_wnd.h"
#include "platform/input.h"
#include "platform/window_dc.h"

namespace {
constexpr int kCardBottom = 256;
constexpr const char* kListFace = "Tempus Sans ITC";
}  // namespace

const platform::MessageMap& CVessaPanel::GetMessageMap() const {
    using namespace platform;
    using C = CVessaPanel;
    static const MessageMap map{&Window::GetMessageMap(),
                                {
                                    OnMessage(WM_ERASEBKGND, &C::OnEraseBkgnd),
                                    OnMessage(WM_PAINT, &C::OnPaint),
                                    OnMessage(WM_CTLCOLORLISTBOX, &C::OnCtlColorListBox),
                                }};
    return map;
}

void CVessaPanel::CreateListFont(int listFontTenths) {
    labelLoaded_ = 0;
    listFont_ = platform::CreatePointFont(ScaleFont(listFontTenths), kListFace);
}

void CVessaPanel::CreateCard() {
    // Created with an empty rectangle; PlaceCardAndLabel gives the card its real place later.
    card_.CreateEx(0, "", platform::WS_CHILD | platform::WS_VISIBLE, {}, this, kVessaPanelCardId);
}

bool CVessaPanel::PlaceCardAndLabel(std::intptr_t size) {
    if (platform::LowSigned(size) <= 0) return false;
    const platform::Rect c = GetClientRect();
    // The card takes the full width down to kCardBottom and the label gets the rest. When false is
    // returned above, the earlier rectangles stay in force.
    cardRect_ = {c.left, c.top, c.right, kCardBottom};
    card_.MoveWindow(cardRect_);
    labelRect_ = {c.left, kCardBottom, c.right, c.bottom};
    return true;
}

void CVessaPanel::PaintPanel(platform::DeviceContext& dc) {
    DrawVessaLabel(dc, label_, labelLoaded_, labelRect_);
}

std::intptr_t CVessaPanel::OnEraseBkgnd(std::uintptr_t target) {
    if (target) {
        platform::TargetDc dc(*reinterpret_cast<platform::DrawTarget*>(target));
        PaintPanel(dc);
    }
    // Reports the background as erased even without a target, so no default erase follows.
    return 1;
}

// Validating sends the pending erase, which draws the panel.
void CVessaPanel::OnPaint() {
    EndPaint(BeginPaint());
}

std::intptr_t CVessaPanel::OnCtlColorListBox(std::uintptr_t colours, std::intptr_t) {
    return ColourPanelListBox(colours);
}

#pragma once
// The frame of both vessa side panels (creating and picking a vessa): the character card above the
// picture label, the list font, and a panel drawn whole by its erase.

#include <cstdint>

#include "frontend/vessa_card.h"
#include "image/cdib.h"
#include "platform/gdi.h"
#include "platform/window.h"

// Both panels show their card in one place, under one id.
inline constexpr int kVessaPanelCardId = 1328;

class CVessaPanel : public platform::Window {
public:
    CVessaCard& Card() { return card_; }
    // Draws what the erase draws, into dc: the label, and what the panel shows over it.
    virtual void PaintPanel(platform::DeviceContext& dc);

    const platform::MessageMap& GetMessageMap() const override;

protected:
    // As the panel is created: the list font at its size (the label not yet loaded), and the card.
    void CreateListFont(int listFontTenths);
    void CreateCard();
    // The card above the label for a WM_SIZE; false for a size without width, which places nothing.
    bool PlaceCardAndLabel(std::intptr_t size);

    std::intptr_t OnEraseBkgnd(std::uintptr_t target);
    void OnPaint();
    std::intptr_t OnCtlColorListBox(std::uintptr_t colours, std::intptr_t control);

    int labelLoaded_ = 0;
    platform::Rect cardRect_, labelRect_, listRect_;
    platform::Font listFont_;
    CDIB label_;
    CVessaCard card_;
};

#pragma once
// The vessa creation side panel: the new vessa on a character card in a skin drawn at random from
// the program's skins, over the picker's label.

#include "frontend/vessa_card.h"
#include "image/cdib.h"
#include "platform/controls_lists.h"
#include "platform/gdi.h"
#include "platform/window.h"

inline constexpr int kCreateVessaSkinListId = 1327;
inline constexpr int kCreateVessaCardId = 1328;

class CWndCreateVessa : public platform::Window {
public:
    CWndCreateVessa();
    ~CWndCreateVessa() override;

    // Lists the skins of the program's "skins" folder; returns how many.
    int FillSkinList();
    // Gives the local vessa a random listed skin and shows it on the card.
    void PickRandomSkin();
    int ShowVessaOnCard();
    void Tick();

    platform::ListBox& SkinList() { return skins_; }
    CVessaCard& Card() { return card_; }

    const platform::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(platform::CreateStruct* cs);
    void OnSize(std::uintptr_t type, std::intptr_t size);
    std::intptr_t OnEraseBkgnd(std::uintptr_t target);
    void OnPaint();
    std::intptr_t OnCtlColorListBox(std::uintptr_t colours, std::intptr_t control);

private:
    int labelLoaded_ = 0;
    platform::Rect labelRect_, listRect_, cardRect_;
    platform::Font listFont_;
    platform::ListBox skins_;
    CDIB label_;
    CVessaCard card_;
};

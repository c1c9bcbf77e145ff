#pragma once
// The vessa creation side panel: the new vessa on a character card in a skin drawn at random from
// the program's skins, over the picker's label.

#include "frontend/vessa_panel.h"
#include "platform/controls_lists.h"

inline constexpr int kCreateVessaSkinListId = 1327;
inline constexpr int kCreateVessaCardId = kVessaPanelCardId;

class CWndCreateVessa : public CVessaPanel {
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

    const platform::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(platform::CreateStruct* cs);
    void OnSize(std::uintptr_t type, std::intptr_t size);

private:
    platform::ListBox skins_;
};

#pragma once
// The vessa picker side panel: the vessas saved for the current world, the card of the one picked
// (loaded into slot 0), the New and Incarnate picture buttons and the purge of a vessa.

#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/vessa_card.h"
#include "frontend/vessa_panel.h"
#include "image/cdib.h"
#include "platform/controls_buttons.h"
#include "platform/controls_list_view.h"
#include "platform/gdi.h"

struct Hero;

inline constexpr int kPickVessaCardId = kVessaPanelCardId;
inline constexpr int kPickVessaListId = 1329;
inline constexpr int kPurgeVessaId = 1124;
inline constexpr int kPickerButtonWidth = 72;
inline constexpr int kPickerButtonHeight = 32;
inline constexpr std::string_view kBlindSageCaption = "The Blind Sage Remarks";

// Deletes the vessa's ".her", ".pet", ".por", ".mis" and ".ini" files in this order; returns the
// last deletion's result (1 deleted, 0 not).
int EraseVessaFiles(std::string_view name);

// Loads "pickVessaLabel.jpg" on first use (loaded is the load's result) and draws it into the label
// area, black when it cannot be loaded.
void DrawVessaLabel(platform::DeviceContext& dc, CDIB& label, int& loaded, const platform::Rect& area);
// The card's values for a vessa record.
void ShowVessaOnCard(CVessaCard& card, const Hero& hero);
// WM_CTLCOLORLISTBOX of both vessa panels: white text on the panels' grey list brush; 1 when set.
std::intptr_t ColourPanelListBox(std::uintptr_t colours);

class CWndPickVessa : public CVessaPanel {
public:
    CWndPickVessa();
    ~CWndPickVessa() override;

    // Lists the world's saved vessas and selects the local vessa's row; returns the files found.
    int ScanSavedVessas(std::string_view worldName);
    void OnSelectVessa();
    // The message box's answer, -1 without a selected row, or the password check's result.
    int OnPurge();
    void Tick();

    platform::ListView& List() { return list_; }
    bool PurgeEnabled() const { return purgeEnabled_; }
    bool IncarnateEnabled() const { return incarnateEnabled_; }
    const platform::Rect& NewButtonRect() const { return newRect_; }
    const platform::Rect& IncarnateButtonRect() const { return incarnateRect_; }
    const platform::Rect& ListRect() const { return listRect_; }
    // The label with the picture buttons over it, and the list's frame.
    void PaintPanel(platform::DeviceContext& dc) override;

    const platform::MessageMap& GetMessageMap() const override;

protected:
    // The boxes the panel asks with; tests answer them.
    virtual int Ask(std::string_view text, std::string_view caption, int type);
    virtual int AskPassword(Hero& hero);

    int OnCreate(platform::CreateStruct* cs);
    void OnSize(std::uintptr_t type, std::intptr_t size);
    void OnLButtonDown(std::uint32_t keys, platform::Point p);
    void OnListClick(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListChanged(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListRightClick(platform::NotifyHeader* header, std::intptr_t* result);
    void OnPurgeCommand();

private:
    int SelectedRow() const;
    void ClearCardForNoSelection(int rows);
    void ShowHeroOnCard(const Hero& hero);

    std::uint32_t blinkPhase_ = 0;
    platform::Rect newRect_, incarnateRect_;
    CDIB buttons_;
    platform::ListView list_;
    platform::Button purge_;
    bool purgeEnabled_ = false;
    bool incarnateEnabled_ = false;
    int lastSelectedRow_ = -1;
};

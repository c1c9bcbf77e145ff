#pragma once
// The spell book side panel: the known spells of one element (or all), the selected spell's
// details over a picture with sparkles, the element ring that filters the list, and the buttons
// that open spell learning and element training.

#include <array>
#include <cstdint>

#include "image/cdib.h"
#include "platform/controls_list_view.h"
#include "platform/font.h"
#include "platform/image_list.h"
#include "platform/menu.h"
#include "platform/window.h"

inline constexpr int kMagicListId = 1335;
inline constexpr int kCmdForgetSpell = 1246;
inline constexpr int kMagicTopHeight = 256;
inline constexpr int kMagicButtonHeight = 32;

// What a press on the panel's picture hit.
inline constexpr int kMagicPressNewSpells = 1;
inline constexpr int kMagicPressElements = 2;
inline constexpr int kMagicPressCircle = 10;  // + element 0..8

class CWndMagic : public platform::Window {
public:
    CWndMagic();
    ~CWndMagic() override;

    // The number of rows.
    int RefreshSpellList();
    // Selects spell s (switching the filter to its element); the selected row's spell or -1.
    int SelectSpell(int spell);
    void AnimateSparkles();
    int CurrentElementFilter() const { return filter_; }
    void OnForget();
    // Draws the picture, ring, title and buttons into the canvas (what the paint copies).
    void PaintTop();
    // The press code at a point of the picture, 0 for none.
    int HitTest(platform::Point p) const;
    const platform::Rect& CircleRect(int filter) const { return circles_[std::size_t(filter)]; }
    const platform::Rect& NewSpellsRect() const { return newSpells_; }
    const platform::Rect& ElementsRect() const { return elements_; }
    platform::ListView& List() { return list_; }
    const CDIB& Canvas() const { return canvas_; }

    const platform::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(platform::CreateStruct* cs);
    void OnDestroy();
    std::intptr_t OnEraseBkgnd(std::uintptr_t target);
    void OnPaint();
    void OnSize(std::uintptr_t type, std::intptr_t size);
    void OnMouseMove(std::uint32_t keys, platform::Point p);
    void OnLButtonDown(std::uint32_t keys, platform::Point p);
    void OnLButtonUp(std::uint32_t keys, platform::Point p);
    void OnListClick(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListChanged(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListRightClick(platform::NotifyHeader* header, std::intptr_t* result);

private:
    int SelectedRow() const;
    void TakeSelection(bool click);
    void DrawRing(platform::DeviceContext& dc);
    void DrawDetails(platform::DeviceContext& dc);

    int filter_ = 8;
    int pressed_ = 0;
    std::uint32_t lastSparkle_ = 0;
    double angleA_ = 0;
    double angleB_ = 0;
    platform::ListView list_;
    platform::Font listFont_;
    platform::ImageList castIcons_;
    CDIB background_;
    CDIB canvas_;
    platform::Rect title_, details_, ring_, newSpells_, elements_;
    std::array<platform::Rect, 9> circles_{};
};

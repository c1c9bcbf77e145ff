#pragma once
// The spell book side panel: the known spells of one element (or all), the selected spell's
// details over a picture with sparkles, the element ring that filters the list, and the buttons
// that open spell learning and element training.

#include <array>
#include <cstdint>

#include "platform/image_list.h"
#include "play/items/list_panel.h"

inline constexpr int kMagicListId = 1335;
inline constexpr int kCmdForgetSpell = 1246;
inline constexpr int kMagicTopHeight = 256;
inline constexpr int kMagicButtonHeight = 32;

// What a press on the panel's picture hit.
inline constexpr int kMagicPressNewSpells = 1;
inline constexpr int kMagicPressElements = 2;
inline constexpr int kMagicPressCircle = 10;  // + element 0..8

class CWndMagic : public ListPanel {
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
    void PaintTop() override;
    // The press code at a point of the picture, 0 for none.
    int HitTest(platform::Point p) const;
    const platform::Rect& CircleRect(int filter) const { return circles_[std::size_t(filter)]; }
    const platform::Rect& NewSpellsRect() const { return newSpells_; }
    const platform::Rect& ElementsRect() const { return elements_; }

    const platform::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(platform::CreateStruct* cs) override;
    void OnDestroy() override;
    void OnSize(std::uintptr_t type, std::intptr_t size) override;
    void OnMouseMove(std::uint32_t keys, platform::Point p) override;
    void OnLButtonDown(std::uint32_t keys, platform::Point p) override;
    void OnLButtonUp(std::uint32_t keys, platform::Point p);
    void OnListClick(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListChanged(platform::NotifyHeader* header, std::intptr_t* result);
    void OnListRightClick(platform::NotifyHeader* header, std::intptr_t* result);

private:
    void TakeSelection(bool click);
    void DrawRing(platform::DeviceContext& dc);
    void DrawDetails(platform::DeviceContext& dc);

    int filter_ = 8;
    int pressed_ = 0;
    std::uint32_t lastSparkle_ = 0;
    double angleA_ = 0;
    double angleB_ = 0;
    platform::ImageList castIcons_;
    platform::Rect title_, details_, ring_, newSpells_, elements_;
    std::array<platform::Rect, 9> circles_{};
};

#pragma once
// "Element Training": the eight elements as circles on a ring with two octagons, the skills when
// the window opened and now; a left click trains an element, a right click untrains it.

#include <array>
#include <cstdint>

#include "play/items/training_dialog.h"

inline constexpr int kElementCircles = 8;
inline constexpr int kRingRadii = 10;

const platform::DialogTemplate& ElementTrainingDialogTemplate();

class CElementTrainingDlg : public SkillTrainingDialog {
public:
    CElementTrainingDlg();
    ~CElementTrainingDlg() override;
    // Copies the vessa's element counters as the first octagon; before the window shows.
    void LoadHeroElements();
    void Layout() override;
    void Paint() override;
    const platform::Rect& CircleRect(int element) const { return circles_[std::size_t(element)]; }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    int SpotAt(platform::Point p) const override;
    platform::Point Vertex(int element, int points) const;

    std::array<int, kElementCircles> opened_{};
    std::array<int, kRingRadii> radii_{};
    std::array<platform::Rect, kElementCircles> circles_{};
    platform::Rect ring_{};
};

#pragma once
// The "Player Info (may be out of date)" window: what this client recorded of another player's
// bio and vessa, unrolled from the top-left corner over a second.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialog.h"

inline constexpr std::size_t kPlayerInfoTextBytes = 8000;
inline constexpr std::uintptr_t kPlayerInfoTimerId = 2;
inline constexpr std::uint32_t kPlayerInfoTimerMs = 100;
inline constexpr std::uint32_t kPlayerInfoUnrollMs = 1000;
inline constexpr int kPlayerInfoInset = 2;

class CPlayerInfoDlg : public platform::Dialog {
public:
    CPlayerInfoDlg();

    void OnOK() override {}
    void OnCancel() override {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void OnTimer();
    void OnPaint();
    void OnClose();

    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    std::uint32_t ComposedTick() const { return composedTick_; }
    void SetComposedTick(std::uint32_t tick) { composedTick_ = tick; }
    platform::Rect& TextRect() { return textRect_; }
    std::uintptr_t& Timer() { return timer_; }

private:
    platform::Rect TargetRect() const;
    std::string text_;
    std::uint32_t composedTick_ = 0;
    platform::Rect textRect_{};
    std::uintptr_t timer_ = 0;
};

// The text of a player's page (exactly what the window shows).
std::string ComposeBioText(std::uint32_t serial, std::string_view name);
// Composes the text, names the window and starts the unrolling.
void BuildBioText(CPlayerInfoDlg& dialog, std::uint32_t serial, std::string_view name);

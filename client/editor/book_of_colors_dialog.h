#pragma once
// The "Book of Colors": the chat pane's 19 colours and its font as swatches on the book background;
// a click changes one, "Reset to Defaults" brings back the shipped palette.

#include <array>

#include "platform/dialog.h"

inline constexpr int kBookSwatches = 19;
inline constexpr int kFontSwatch = 17;
inline constexpr int kBackgroundSwatch = 16;
inline constexpr int kIdcBookReset = 2302;

extern const char* const kSwatchNames[kBookSwatches];

class CBookOfColorsDlg : public platform::Dialog {
public:
    CBookOfColorsDlg();
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {}
    void OnReset();
    // The swatch under a client point, or -1.
    int SwatchAt(int x, int y) const;
    const platform::Rect& Swatch(int i) const { return swatches_[std::size_t(i)]; }
    void OnSwatchClicked(int swatch);
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    const platform::MessageMap& GetMessageMap() const override;

private:
    void Paint();
    std::array<platform::Rect, kBookSwatches> swatches_{};
};

// Runs the book (the chat command "colors").
int RunBookOfColors(platform::Window* parent);

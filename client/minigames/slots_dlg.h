#pragma once
// The three-reel slot machine: 10 gold a play, reels that spin down to a stop, and a pay table
// the world may set in slots.ini.

#include <array>
#include <cstdint>

#include "image/cdib.h"
#include "platform/dialog.h"

inline constexpr int kSlotSymbols = 8;
inline constexpr int kSlotReels = 3;
inline constexpr int kSlotStripLength = 100;
inline constexpr int kSlotCell = 48;
inline constexpr int kSlotReelTravel = kSlotStripLength * kSlotCell;  // 4,800
inline constexpr int kSlotPlayCost = 10;
inline constexpr int kIdcSlotsPlay = 1000;
inline constexpr const char* kSlotsFileName = "slots.ini";

struct SlotSymbolSetting {
    int percent;
    int pairPays;
    int triplePays;
};
// The machine's built-in table, which slots.ini overrides key by key.
const std::array<SlotSymbolSetting, kSlotSymbols>& DefaultSlotSettings();
// What the pay line's three symbols pay: the first reel's symbol on two or three reels.
int SlotPayout(const std::array<SlotSymbolSetting, kSlotSymbols>& settings, int a, int b, int c);

const platform::DialogTemplate& SlotsDialogTemplate();

class CSlotsDlg : public platform::Dialog {
public:
    using Strip = std::array<int, kSlotStripLength>;  // symbol or -1 for empty

    CSlotsDlg();
    // Opens the window the first time; new reel positions and strips.
    void ResetMachine();
    void Play();
    void StepReels();

    bool Spinning() const { return spinning_; }
    const std::array<Strip, kSlotReels>& Strips() const { return strips_; }
    const std::array<SlotSymbolSetting, kSlotSymbols>& Settings() const { return settings_; }
    int ReelPosition(int reel) const { return reels_[reel].position; }
    int SpinCount(int reel) const { return reels_[reel].spin; }
    // The symbol on the pay line of a reel (the row below its top cell).
    int PayLineSymbol(int reel) const;
    int LastPayout() const { return lastPayout_; }

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    struct Reel {
        int position = 0;
        int spin = 0;
        int lastStop = 0;
        platform::Rect rect;
    };
    void LoadSettings();
    void BuildStrips();
    void LoadPictures();
    void Layout();
    void Paint();
    void EndSpin();
    std::array<Reel, kSlotReels> reels_{};
    std::array<Strip, kSlotReels> strips_{};
    std::array<SlotSymbolSetting, kSlotSymbols> settings_{};
    bool spinning_ = false;
    std::uint32_t lastClick_ = 0;
    int lastPayout_ = 0;
    CDIB symbols_;
    CDIB cover_;
    CDIB back_;
};

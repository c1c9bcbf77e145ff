#pragma once
// The voice control window (dialog 173) of "/mic" and "/nomic": its switches and the statistics of
// a voice codec that nothing fills yet.

#include <cstdint>
#include <string>

#include "platform/dialog.h"

inline constexpr int kVoiceControlDialogId = 173;
inline constexpr int kIdcVoiceFrame = 1113;
inline constexpr int kIdcVoiceTriangle = 1114;
inline constexpr int kIdcVoiceCompress = 1115;
inline constexpr int kIdcVoiceStats = 1116;
inline constexpr int kIdcVoiceSmooth = 1117;
inline constexpr std::int32_t kVoiceUnusedValue = 300;

class CVoiceControlDlg : public platform::Dialog {
public:
    CVoiceControlDlg();
    ~CVoiceControlDlg() override;
    void OnOK() override {}
    void OnCancel() override {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    // Shows "Compressed %d bytes into %d in %d ramps (%d%%)".
    void OnCompress();
    std::string StatsText() const;

    std::int32_t unusedFlag = 0;
    std::int32_t unusedValue = kVoiceUnusedValue;
    std::int32_t bytesIn = 0;
    std::int32_t bytesOut = 0;
    std::int32_t ramps = 0;

protected:
    void PostNcDestroy() override {}
};

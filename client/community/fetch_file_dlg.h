#pragma once
// The modal "Fetching File" window: one file downloaded over HTTP with a progress bar and Cancel.
// Each fetch has its own cancel flag and token, so a late report of a closed window goes nowhere.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialog.h"

inline constexpr std::uint32_t kMsgFetchDone = 0x464;
inline constexpr std::uint32_t kMsgFetchProgress = 0x465;
inline constexpr std::int64_t kFetchUnknownLengthScale = 200000;
inline constexpr int kFetchBarMaximum = 100;

class CFetchFileDlg : public platform::Dialog {
public:
    CFetchFileDlg(platform::Window* parent, std::string_view title, std::string_view url,
                  std::string_view file, int headerFlag);
    ~CFetchFileDlg() override;

    bool OnInitDialog() override;
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void OnFetchProgress(std::int32_t received, std::int32_t total);
    void OnFetchDone(std::int32_t result);

private:
    void Detach();
    std::string title_;
    std::string url_;
    std::string file_;
    int headerFlag_;
    std::int32_t token_ = 0;
};

// 1 when the file arrived, 0 otherwise.
int FetchFileWithDialog(platform::Window* parent, std::string_view title, std::string_view url,
                        std::string_view file, int headerFlag);
// The library's progress callback; runs on the fetch's worker.
void FetchProgressCallback(std::int32_t code, std::int32_t a, std::int32_t b, std::int32_t token,
                           std::int32_t* cancelFlag);
// The bar's position 0..100 for bytes received of total (0 or less: unknown).
int FetchProgressPosition(std::int32_t received, std::int32_t total);
// Fetches whose reports have not all arrived yet (tests).
int PendingFetchCount();

#pragma once
// The library's trace window, "Uncle Brev's Commun-o-Scope" (dialog 134): time-stamped trace lines
// and the four switches that choose what is dumped. Closing only hides it.

#include <string_view>

#include "platform/dialog.h"

namespace qfnet {

inline constexpr int kScopeDialogId = 134;
inline constexpr int kIdcScopeList = 1000;
inline constexpr int kIdcScopeIncoming = 1001;
inline constexpr int kIdcScopeOutgoing = 1002;
inline constexpr int kIdcScopeDecrypt = 1003;
inline constexpr int kIdcScopeScroll = 1004;
inline constexpr int kScopeListExtent = 1000;
inline constexpr int kScopeLinesKept = 2000;

class CScopeDlg : public platform::Dialog {
public:
    explicit CScopeDlg(platform::Window* parent);
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    // Adds a line stamped now, or one stamped already; with "Scroll" it is brought into view.
    void AddLine(std::string_view text);
    void AddStampedLine(const std::string& line);
    // The check boxes from the switches.
    void ShowSwitches();

private:
    void Layout();
};

// Made on first show, owned by the client's frame, with the lines traced before; null after
// DestroyScope.
void CreateScope(platform::Window* frame);
void DestroyScope();
CScopeDlg* TheScope();

}  // namespace qfnet

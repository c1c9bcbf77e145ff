#pragma once
// The small "Hot Keys" window: one line per bound key F5..F12, sorted by text; a click runs the
// key and hands the keyboard back to the game.

#include <cstdint>

#include "platform/dialog.h"

inline constexpr int kHotKeysListId = 1090;
inline constexpr std::uint32_t kMsgGiveBackActivation = 0x0400 + 77;

const platform::DialogTemplate& HotKeysDialogTemplate();

class CHotKeysDlg : public platform::Dialog {
public:
    CHotKeysDlg();
    ~CHotKeysDlg() override;
    // Removes the key's line and, for a binding of kind 1 or more, appends its new text.
    void UpdateKeyEntry(int key, int kind, int id);
    // The line of a key, "" when it has none.
    std::string KeyLine(int key) const;
    int LineCount() const;

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    platform::Window* lostActivation_ = nullptr;
};

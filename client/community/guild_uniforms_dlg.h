#pragma once
// The "Available Guild Uniforms" window: the guilds the vessa belongs to, fetched from the guild
// script, and putting a uniform on, taking it off or quitting a guild.

#include <cstdint>

#include "platform/dialog.h"

inline constexpr char kUniformReply[] = "uni.ini";
inline constexpr int kUniformValueChars = 998;
inline constexpr int kUniformNameChars = 15;

class CGuildUniformsDlg : public platform::Dialog {
public:
    explicit CGuildUniformsDlg(platform::Window* parent);

    bool OnInitDialog() override;
    void OnOK() override {}  // Enter does not close it
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    void OnPutOnUniform();
    void OnRemoveUniform();
    void OnQuitGuild();

private:
    void Close(int result);
};

// Plays the opening sound and runs the dialog.
int RunGuildUniformsDialog(platform::Window* parent);

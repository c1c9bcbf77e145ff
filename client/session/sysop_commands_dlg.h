#pragma once
// The Sysop Commands dialog: an administrator's sanctions on one player, sent as packet 'y'.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dialog.h"
#include "session/send_packet.h"

inline constexpr int kSysopCommandsDialogId = 186;
inline constexpr int kSysopDurations = 5;
// The duration list in seconds: 10 minutes, an hour, a day, a week, 30 days.
inline constexpr std::int32_t kSysopDurationSeconds[kSysopDurations] = {600, 3600, 86400, 604800, 2592000};
inline constexpr std::size_t kSysopNameChars = 18;

// What the administrator ticked. duration is an index of the list, -1 none; bits holds the boxes
// other than the duration and the rename.
struct SysopChoice {
    std::uint32_t target = 0;
    std::int32_t bits = 0;
    int duration = -1;
    bool rename = false;
    std::string newName;
};

// The 'y' packet of a choice under the sender's rights; none when no bit remains. The text views
// into the choice's name.
std::optional<PacketArgs> SysopSanctionArgs(const SysopChoice& choice, std::int32_t rights);

class CSysopCommandsDlg : public platform::Dialog {
public:
    explicit CSysopCommandsDlg(std::uint32_t target, platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    // The "Do It!" button: sends the sanction under the own rights and closes; 1 when one was sent.
    int OnDoIt();
    SysopChoice ReadChoice() const;

private:
    std::uint32_t target_;
};

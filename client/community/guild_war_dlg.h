#pragma once
// The "Guild War Declarations" window: the guilds above the local guild on the war ladder with the
// state of each war, the declaration of a new war, and the upload of the war points.

#include <cstdint>
#include <vector>

#include "platform/dialog.h"

inline constexpr std::uint32_t kMsgWarTargetsReply = 0x4E4;
inline constexpr std::uint32_t kMsgWarListReply = 0x4E5;
inline constexpr std::uint32_t kMsgWarPointsReply = 0x4E6;

class CGuildWarDlg : public platform::Dialog {
public:
    CGuildWarDlg();
    ~CGuildWarDlg() override;

    bool OnInitDialog() override;
    void OnOK() override { ShowWindow(platform::SW_HIDE); }
    void OnCancel() override { ShowWindow(platform::SW_HIDE); }
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    void RefreshWarInfo();
    void FillWarList();
    void OnDeclareWar();
    void FlushWarPoints();
    void OnTargetsReply();
    void OnWarListReply();

    bool TargetsReceived() const { return targetsReceived_; }
    bool WarListReceived() const { return warListReceived_; }

private:
    void OnWarPointsReply(int result, std::intptr_t tag);
    bool targetsReceived_ = false;
    bool warListReceived_ = false;
    bool flushBusy_ = false;
    bool firstRefresh_ = true;
    // Points of each post in flight, given back when the post fails.
    struct InFlight {
        std::intptr_t tag;
        std::int32_t firstGuild;
        std::int32_t secondGuild;
        std::int32_t points;
    };
    std::vector<InFlight> inFlight_;
    std::intptr_t nextTag_ = 1;
};

// The war window while it exists, else null.
CGuildWarDlg* GuildWarDialog();

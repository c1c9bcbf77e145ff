#pragma once
// Monster Racer: four of the world's monsters race across the window; 100 gold on the winner pays
// 500, on the second the stake comes back.

#include <array>
#include <cstdint>
#include <string>

#include "image/cdib.h"
#include "platform/dialog.h"

inline constexpr int kRacerPoolSize = 33;
inline constexpr int kRacers = 4;
inline constexpr int kRaceStake = 100;
inline constexpr int kRaceWinPays = 500;
inline constexpr int kRacerIdLimit = 4095;  // monster ids 1..4,095
inline constexpr const char* kRacersFileName = "racers.txt";

enum RaceState { kRaceBetting = 0, kRaceRunning = 1, kRaceOver = 2 };

// The built-in pool, replaced in front by the ids a world's racers.txt gives.
struct RacerPool {
    std::array<int, kRacerPoolSize> ids{};
    int count = 0;
};
RacerPool LoadRacerPool(std::string_view path);

const platform::DialogTemplate& MonsterRacerDialogTemplate();

class CMonsterRacerDlg : public platform::Dialog {
public:
    struct Racer {
        int monster = 0;
        int speed = 0;  // pixels a second
        int distance = 0;
        int pose = 1;
        bool finished = false;
        CDIB picture;
    };

    CMonsterRacerDlg();
    // Opens the window the first time; four new racers and the betting state.
    void StartRace();
    void RedrawIfRacing();
    // A click in the window: a bet on the clicked quarter, or a new race once one is over.
    void OnClick(platform::Point client);

    int State() const { return state_; }
    int BetOn() const { return bet_; }
    int First() const { return first_; }
    int Second() const { return second_; }
    int Payout() const { return payout_; }
    const std::string& Result() const { return result_; }
    const Racer& RacerAt(int i) const { return racers_[std::size_t(i)]; }
    const RacerPool& Pool() const { return pool_; }

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void RunTheRace(int width, std::uint32_t elapsed);
    void EndRace();
    void Paint();
    void DrawRacer(CDIB& target, const Racer& r, int centreX, int feetY, int pose);
    std::array<Racer, kRacers> racers_;
    RacerPool pool_;
    int state_ = kRaceBetting;
    int bet_ = 0;
    int first_ = -1;
    int second_ = -1;
    std::uint32_t start_ = 0;
    int payout_ = 0;
    std::string result_;
    CDIB back_;
};

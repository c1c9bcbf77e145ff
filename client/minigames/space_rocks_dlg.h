#pragma once
// Space Rocks (dialog 197): a ship in a wrapping field of drifting rocks, torpedoes that break
// them into smaller ones, and shields that last three seconds.

#include <array>
#include <cstdint>
#include <string>

#include "image/cdib.h"
#include "platform/dialog.h"

inline constexpr int kSpaceRocksDialogId = 197;
inline constexpr int kMostRocks = 20;
inline constexpr int kMostTorpedoes = 20;
inline constexpr int kMostDebris = 48;
inline constexpr int kStars = 100;
inline constexpr int kRockPoints = 12;
inline constexpr std::uint32_t kShieldMs = 3000;
inline constexpr std::uint32_t kRestartGuardMs = 5000;

struct SpaceRock {
    int size = 0;  // radius in pixels; 0 a free slot
    double x = 0, y = 0;
    double direction = 0;
    double rotation = 0;
    double spin = 0;
    double speed = 0;
    int grey = 0;
    std::array<double, kRockPoints> reach{};  // each outline point's distance from the centre
};

struct Torpedo {
    std::uint32_t fired = 0;  // 0 a free slot
    double startX = 0, startY = 0;
    double x = 0, y = 0;
    double heading = 0;
};

struct Debris {
    std::uint32_t start = 0;  // 0 a free slot
    int grey = 0;
    std::array<double, 6> triangle{};  // three points around the position
    double x = 0, y = 0, vx = 0, vy = 0, spin = 0, turn = 0;
};

const platform::DialogTemplate& SpaceRocksDialogTemplate();

class CSpaceRocksDlg : public platform::Dialog {
public:
    CSpaceRocksDlg();
    // Opens the window the first time; a fresh field with a wave drifting, not yet played.
    void NewGame();
    void Tick();
    void StopTimer();

    bool Playing() const { return playing_; }
    int Score() const { return score_; }
    int Hits() const { return hits_; }
    int Shots() const { return shots_; }
    int Wave() const { return wave_; }
    int Ships() const { return ships_; }
    int Shields() const { return shields_; }
    bool ShieldsUp() const { return shieldsUp_; }
    int HighScore() const;
    const std::string& Message() const { return message_; }
    std::string StatusText() const;
    int RockCount() const;
    // The game's state, open to set-ups of a game in progress.
    std::array<SpaceRock, kMostRocks>& Rocks() { return rocks_; }
    std::array<Torpedo, kMostTorpedoes>& Torpedoes() { return torpedoes_; }
    void PlaceShip(int x, int y) { shipX_ = x, shipY_ = y; }

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void NewWave();
    void AddRock(double x, double y, int size, int speedBase);
    void RaiseShields();
    void SetMessage(std::string text);
    void BreakRock(SpaceRock& rock);
    static bool InRockSquare(const SpaceRock& rock, double x, double y);
    void Paint();

    CDIB back_;
    int width_ = 1, height_ = 1;
    bool spaceWas_ = false, insertWas_ = false;
    bool playing_ = false;
    int shipX_ = 0, shipY_ = 0;
    double vx_ = 0, vy_ = 0, heading_ = 0;
    bool shieldsUp_ = false;
    std::uint32_t shieldsSince_ = 0;
    bool touching_ = false;
    int score_ = 0, hits_ = 0, shots_ = 0, wave_ = 0, ships_ = 0, shields_ = 0;
    std::string message_;
    std::uint32_t messageAt_ = 0;
    std::uint32_t endedAt_ = 0;
    bool ended_ = false;
    std::array<std::array<int, 2>, kStars> stars_{};
    std::array<SpaceRock, kMostRocks> rocks_{};
    std::array<Torpedo, kMostTorpedoes> torpedoes_{};
    std::array<Debris, kMostDebris> debris_{};
};

#pragma once
// Quadris: four-cell pieces fall into a well of 10 x 20 cells; full rows clear for points and the
// fall speeds up by levels. Keys are polled at every step, so the game plays while the window
// only has to be visible.

#include <array>
#include <cstdint>

#include "image/cdib.h"
#include "platform/window.h"

inline constexpr int kWellColumns = 10;
inline constexpr int kWellRows = 20;
inline constexpr int kQuadrisCell = 8;  // sub-cell units per cell, and pixels per cell
inline constexpr int kQuadrisKinds = 7;
inline constexpr int kQuadrisQueue = 5;  // entry 0 the exchange piece, 1..4 the next ones
inline constexpr int kClearingMark = 8;
inline constexpr int kQuadrisWidth = 400;
inline constexpr int kQuadrisHeight = 430;
inline constexpr int kStartSpeed = 32;

enum QuadrisState { kQuadrisOver = 0, kQuadrisPlaying = 1, kQuadrisClearing = 3 };

// The 4 x 4 mask of a kind (1..7) in a rotation, read from bit 15 at the top left.
std::uint16_t QuadrisMask(int kind, int rotation);

struct QuadrisPiece {
    int kind = 1;
    int rotation = 0;
    int x = 0;  // sub-cell units
    int y = 0;
    std::uint32_t fallStart = 0;
    int speed = kStartSpeed;
    bool fastDrop = false;
    bool exchangeAllowed = true;
};

class CQuadrisWnd : public platform::Window {
public:
    using Well = std::array<std::array<int, kWellColumns>, kWellRows>;

    // Opens the window the first time; the title state and a fresh background picture.
    void LoadArt();
    void OnTimerStep();
    void StopGame();

    int State() const { return state_; }
    int Lines() const { return lines_; }
    int Level() const { return level_; }
    int Score() const { return score_; }
    int Pending() const { return pending_; }
    int BaseSpeed() const { return baseSpeed_; }
    int HighScore() const;
    // The best score is the program run's; a fresh run (or test) starts from none.
    static void ForgetHighScore();
    bool ShowsBackground() const { return showBackground_; }
    // The game's state, open to set-ups of a game in progress.
    Well& TheWell() { return well_; }
    QuadrisPiece& Falling() { return piece_; }
    std::array<int, kQuadrisQueue>& Queue() { return queue_; }
    bool Collides(int kind, int rotation, int column, int row) const;

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    enum Key { kKeyRight, kKeyLeft, kKeyA, kKeyS, kKeyDown, kKeyUp, kKeySpace, kKeyCount };
    void PollKeys(std::uint32_t now);
    void NewGame(std::uint32_t now);
    void Spawn(int kind, std::uint32_t now);
    void PlayStep(std::uint32_t now);
    void ClearingStep(std::uint32_t now);
    void Lock();
    void ClearRows(std::uint32_t now);
    void Paint();
    void DrawCell(platform::DeviceContext& dc, int left, int top, platform::Colour fill,
                  platform::Colour edge);
    void DrawPiece(platform::DeviceContext& dc, int kind, int rotation, int left, int top);

    CDIB background_;
    CDIB back_;
    bool showBackground_ = true;
    std::array<bool, kKeyCount> held_{};
    std::array<bool, kKeyCount> pressed_{};
    std::uint32_t lastKeyChange_ = 0;
    int state_ = kQuadrisOver;
    int lines_ = 0;
    int level_ = 1;
    int score_ = 0;
    int pending_ = 0;
    std::uint32_t clearStart_ = 0;
    Well well_{};
    QuadrisPiece piece_;
    int baseSpeed_ = kStartSpeed;
    std::array<int, kQuadrisQueue> queue_{};
    int storedRotation_ = 0;
    platform::Rect wellRect_;
};

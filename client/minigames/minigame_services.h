#pragma once
// Services of the mini-games that the client's frame, game tick and view call. Every definition
// here is a stand-in until the mini-games' own work replaces it.

// stand-in: advances the loaded springy toys.
void StepSpringy(int steps);
void ClearSpringy();
// stand-in: the tactics battle game's state and map images.
void ResetTactics();
void ReleaseTacticsMap();
// stand-in: 1 while the falling-block game's window is open.
bool IsFallingBlockOpen();
void SetFallingBlockOpen(bool open);

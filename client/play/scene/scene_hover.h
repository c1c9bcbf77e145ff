#pragma once
// What lies under the mouse in the scene, the gift modes, the script's event jumps and a pet's
// spoken command.

#include <cstdint>
#include <string_view>

class CSceneWnd;

// Only ever hovered when wider than this.
inline constexpr int kMinBubbleWidth = 3;
inline constexpr int kHoverViewModeScene = 5;
inline constexpr int kHoverViewModeSceneAlt = 7;

// The speech-hovered actor, -1 none (the hovered actor is the block's).
int& SpeechHoveredActor();
void UpdateSceneHover(std::uint32_t flags, int x, int y);
// The hover under a client point, whatever the view shows.
void FindSceneHover(int x, int y);
// A press picks the actor under it as the target of the click; the hover is taken at the press's
// own point, since the pointer may not have rested there before.
void SelectSceneTargetAt(int x, int y);
void SetTrophyGiveMode(int trophySlot, int trophyId, int count);
void CancelTrophyGive();
int IsFightInProgress(const CSceneWnd* window);
// 1 when the running script moved to the label.
int JumpToSceneLabel(CSceneWnd* window, std::string_view label);
void StorePetCommand(int heroSlot, std::string_view text);
void NotifyActionPrompt(int flag);

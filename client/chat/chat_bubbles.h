#pragma once
// The speech bubbles of scene actors: the players' own lines, received lines and the scene
// script's "say", which waits for the bubble before it.

#include <cstdint>
#include <string_view>

struct Actor;

inline constexpr std::uint32_t kLongBubbleMs = 10000;
inline constexpr std::uint32_t kShortBubbleMinMs = 1500;
inline constexpr std::uint32_t kBubbleMsPerChar = 100;
inline constexpr std::size_t kBubbleBleepLimit = 4000;

// Always 0.
int SetActorBubble(Actor& actor, std::string_view text, std::uint32_t colour);
int ClearActorBubble(int actorSlot);
// 0 while an earlier bubble still shows (ask again later), else 1.
int ScriptActorSay(int scriptActor, std::string_view text);
std::uint32_t BubbleDuration(std::string_view text);
// The actor slot that spoke last in the scene (read by the scene window).
int LastSceneSpeaker();

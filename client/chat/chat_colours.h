#pragma once
// The 19 chat colour slots: the first custom colours, named by slot number in chat packets.

#include <cstdint>

#include "frontend/colour_table.h"

inline constexpr int kChatColourSlots = 19;
inline constexpr int kSystemChatColourSlot = 0;  // "News Reports"
inline constexpr int kActorTextSlot = 1;
inline constexpr int kHeroNamesSlot = 2;
inline constexpr int kMyTextSlot = 3;
inline constexpr int kHeroTextSlot = 4;
inline constexpr int kLifeAndDeathSlot = 5;
inline constexpr int kWhisperTextSlot = 6;
inline constexpr int kGossipTextSlot = 7;
inline constexpr int kBuddyChatColourBase = 7;  // slot 7 + buddy relation 1..8
inline constexpr int kChatBackgroundSlot = 16;
inline constexpr int kChatFontSlot = 17;
inline constexpr int kGuildChatColourSlot = 18;

// ChatColour(slot): the named colour of a chat slot 0..18, the system colour outside.

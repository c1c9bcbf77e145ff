#pragma once
// The scene's clicks: walking, acting by click mode (attack, spell, item, gold, trophies), the
// right click's actor event, and the checks and messages of those actions.

#include <cstdint>

struct Actor;

// What a click did; the refusals show their game message.
enum class ClickResult {
    kNothing,
    kWalked,
    kBubbleCleared,
    kRefused,
    kActed,
    kEvent,
};

// Game messages of the refusals.
inline constexpr int kMsgSelectSpell = 1;
inline constexpr int kMsgNoMp = 2;
inline constexpr int kMsgSkillTooLow = 3;
inline constexpr int kMsgHandNumb = 5;
inline constexpr int kMsgGagged = 6;
inline constexpr int kMsgLagKill = 7;
inline constexpr int kMsgNoFightHere = 8;
inline constexpr int kMsgSelfOnly = 9;
inline constexpr int kMsgLevelTooLow = 18;
inline constexpr int kMsgPartyLeaderOnly = 19;
inline constexpr int kMsgTooSoon = 20;
inline constexpr int kMsgNotHere = 21;
inline constexpr int kMsgRefusesGifts = 22;
inline constexpr int kMsgTryLater = 23;
inline constexpr int kMsgPersonalUse = 25;
// An actor just prompted may act only this long after the prompt.
inline constexpr std::uint32_t kPromptSettleMs = 500;

ClickResult SceneClick(int x, int y);
ClickResult SceneRightClick(int x, int y);
int ActOnSelf();
// 1 when the actor may cast the spell now, else 0 after showing why.
int CanCastSelectedSpell(const Actor& actor, int spell);
// A known spell whose cost the own actor's MP covers.
int IsSpellCastable(int spell);
// The own actor awaits its action (status 95, settled after its prompt).
bool OwnActorAwaitsAction();
// What the 'I' message's sub-code gives: an item, gold or trophies.
inline constexpr int kGiftSubItem = 0;
inline constexpr int kGiftSubGold = 1;
inline constexpr int kGiftSubTrophies = 2;
// The own actor hands back (as its next action) a gift it could not take: the item, the gold
// amount or the trophy goes to the giver's slot. False when nobody could take it back.
bool ReturnGiftToGiver(int giverSlot, int subCode, int detail);
// Game message n through the chat and the scene line.
void PrintGameMessage(int n, std::uint32_t colour, int flag);

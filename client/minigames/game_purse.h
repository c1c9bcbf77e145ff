#pragma once
// The local vessa's gold across a game's table: the stake taken before a play, the winnings paid
// after it, and the table's word when it will not play.

#include <string_view>

// A thud and the text in the chat.
void RefuseAtTable(std::string_view text);
// Takes the stake from the local vessa's gold; short of it (or with no vessa), refuses with
// lackText and takes nothing.
bool TakeStake(int amount, std::string_view lackText);
void PayWinnings(int amount);

#pragma once
// What a vessa carries and the gifts it receives. Stand-in until the possessions and the script's
// gifts are built: the calls are recorded so a caller's gifts can be checked.

#include <string>
#include <string_view>
#include <vector>

struct Hero;

struct ItemCountCall {
    int item;
    int amount;
    bool operator==(const ItemCountCall&) const = default;
};

// stand-in: adds the amount to the vessa's count of that item (0..5,119).
void AddItemCount(Hero& hero, int item, int amount);
// stand-in: applies a gift code such as "S12" (a spell) to the local vessa.
void ApplyGiftCode(std::string_view code);
// stand-in: the scene host's gift (+1) or take (-1) of a code; a take is recorded with a leading '-'.
void ApplyGiftCode(std::string_view code, int sign);

// stand-in: the calls so far; cleared by tests.
std::vector<ItemCountCall>& RecordedItemCounts();
std::vector<std::string>& RecordedGiftCodes();

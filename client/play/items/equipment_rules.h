#pragma once
// Who may wear what: the equipment slots of a vessa, the rules of equipping, the attack and
// defence totals that follow from the slots, and the sale of owned items at half price.

#include <string>

struct Hero;
namespace platform {
class Window;
}

inline constexpr int kFirstHandSlot = 2;
inline constexpr int kLastHandSlot = 9;
inline constexpr int kTotalsMax = 32767;
inline constexpr int kForeignHandSkill = 5;  // whole level a non-native hand needs
inline constexpr int kSkillScale = 10;

// The slot (0..13) of an item kind, or -1 for kinds without one.
int EquipSlotOfKind(int kind);
bool IsHandSlot(int slot);
// The slot of an item id, or -1.
int EquipSlotOfItem(int item);

// Whether the hero may wear the item; a refusal writes its reason into message (when given).
bool CanEquipItem(const Hero* hero, int item, std::string* message, bool applyRules);
// 0 without a slot, the count when worn, -1 when the rules refuse, else 0.
int GetEquipState(const Hero* hero, int item);
// Attack plus defence of the item minus those of the one worn in its slot.
int CompareWithEquipped(const Hero* hero, int item, bool applyRules);
// The item worn in the item's slot (hand kinds: the highest occupied hand slot); 0 none.
int EquippedForComparison(const Hero& hero, int slot);
// Puts the item in the slot (0 empties it); refused items leave it alone.
void EquipItem(Hero* hero, int slot, int item);
void RecalcEquipTotals(Hero& hero);
// Empties the slots whose items the rules refuse (every occupied slot with all); the count.
int UnequipInvalidItems(Hero& hero, bool all);
// The local vessa's weapon slot and the item in it (0 bare hands).
int GetWeaponSlot();
int GetCurrentWeapon();
// The attack and defence summed over the worn items, not clamped.
void SumEquippedPoints(const Hero& hero, int& attack, int& defence);

// Sells one of the local vessa's items; 1 on a sale.
int SellOwnedItem(platform::Window* parent, int item, bool equipped, int unitPrice);
// Whether a shop is on offer, so that selling is allowed.
bool IsShopOnOffer();
// The text of a signed amount with "+" for 1 and more.
std::string PlusSign(int value);

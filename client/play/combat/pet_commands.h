#pragma once
// What a pet makes of its owner's spoken command when it is about to act: follow, attack, heal,
// cast a named spell or list the spells it could cast.

struct Actor;

inline constexpr int kPetSpellLineFlush = 900;  // characters before a spell list line is printed

// mayAttack false: the pet only moves; targetChosen and actionChosen say what the command set.
void ExecutePetCommand(Actor& pet, bool& mayAttack, bool& targetChosen, bool& actionChosen);
// Prints the spells the pet could cast to the chat.
void ListPetSpells(const Actor& pet);

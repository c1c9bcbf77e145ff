#pragma once
// Talking to pets in chat: a line that starts with a pet's nickname and "!" or "," is a command
// to that pet, which answers in its own words.

#include <string_view>

struct PetRecord;

inline constexpr int kPetAnswers = 11;
inline constexpr const char* kPetSleepyAnswer = "yawwr!!";

// 1 when the line addressed a pet (it is still sent as chat), else 0.
int HandlePetChatCommand(std::string_view line);
void TalkToPet(int slot, PetRecord& pet, std::string_view command, std::string_view line);
// inBattle: it is the pet that fought when the line arrived.
void PetSpeak(const PetRecord& pet, bool inBattle);

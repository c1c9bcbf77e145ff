#pragma once
// Small texts that scripts and other windows use: random insults and names, class titles, the
// quest credits and the equip-class suffix of item descriptions.

#include <cstddef>
#include <string>

// Mode 1 always starts with a plain adjective, mode 2 always has a compound one, mode 3 ends in a noun.
std::string RandomInsult(int mode);
// A made-up name of at most maxLength characters, first letter in upper case.
std::string MakeRandomName(std::size_t maxLength);
// The class's default skin for gender key 0..3 when set, else the gender word of "adventurer".
std::string GetClassTitle(int skinKey, int classIndex);
// The CREDITS lines, each followed by CR LF, kept below size - 5 characters.
std::string GetQuestCredits(std::size_t size);
std::string GetEquipClassSuffix(int code);

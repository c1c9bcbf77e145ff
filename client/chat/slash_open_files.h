#pragma once
// The files the slash commands open with the desktop's opener: the alias file, the world's diary
// (made from the blank page first) and a quest file for the quest editor.

#include <string_view>

inline constexpr char kAliasFile[] = "alias.ini";
inline constexpr char kBlankDiaryFile[] = "blank_diary.doc";

bool OpenAliasFile();
// save\<world>\diary.doc, copied from the world's or the program's blank page when missing.
bool OpenDiaryFile();
// worlds\<world>\<name> in the quest editor; a name that leaves the world's folder is refused.
bool OpenQuestFile(std::string_view name);

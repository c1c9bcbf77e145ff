#pragma once
// Skin censor marks ("skinCensor.ini" in the program folder) and user-made skin categories (one
// "skins\<category>.ini" per category), and the name check every skin file name passes first.

#include <string>
#include <string_view>

inline constexpr int kCensorQuery = 0;
inline constexpr int kCensorSet = 1;
inline constexpr int kCensorClear = 2;
inline constexpr int kCensorToggle = 3;

// The pseudo-category of every skin; it has no file.
inline constexpr std::string_view kAllSkinsCategory = "All Skins";
// The pseudo-category of the skins no category file holds.
inline constexpr std::string_view kNoCategory = "<none>";

// The skin's censor value before the operation (0 or the stored number).
int IsSkinCensored(std::string_view skinName, int operation);
// Writes the value in the category's [skins] section; an empty value removes the key. Nothing for
// an empty name or "All Skins".
void SetSkinCategory(std::string_view category, std::string_view skinName, std::string_view value);
// 1 when no category is given; else the skin's value in that category file (0 when absent).
int IsSkinInCategory(std::string_view category, std::string_view skinName);
void MoveSkinToCategory(std::string_view from, std::string_view to, std::string_view skinName);
int HasHighBitCharacter(std::string_view text);
// A skin name that may become a file name: one path component that fits the record's field.
bool IsSafeSkinName(std::string_view skinName);
// "<program>\skins" and "<program>\skins\<category>.ini".
std::string SkinsFolder();
std::string SkinCategoryFile(std::string_view category);

#pragma once
// The quest diary: the HTML book of a vessa's deeds (its quest tokens, by chapter) written into the
// loaded world's "html" folder.

#include <string>

#include "hero/hero.h"

inline constexpr std::size_t kDiaryItemMaxChars = 4000;

// Writes the diary of a hero; outPath receives the summary page's path. Returns the number of tokens
// listed when there are no chapters (one page), else 0.
int WriteQuestDiary(std::string& outPath, const Hero& hero);

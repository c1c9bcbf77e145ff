/*
 * Reads titles straight from the class table after checking each index; the hero form only turns a
 * record's one-based class number into an index and passes it on.
 */
#include "frontend/level_titles.h"

#include <cstring>

#include "hero/hero.h"
#include "world/game_tables.h"

namespace {
constexpr int kVariantMask = 3;
}

std::string GetLevelTitle(int classIndex, int level, int variant) {
    const ClassRecord* classes = ClassTable();
    if (!classes || classIndex < 0 || classIndex >= kClassCount || level < 0 || level >= kLevelCount)
        return {};
    // An out-of-range variant falls back to 0 instead of failing.
    if (variant < 1 || variant >= kTitleVariants) variant = 0;
    const char* title = classes[classIndex].titles[variant][level];
    return std::string(title, strnlen(title, kLongTextSize));
}

std::string GetHeroLevelTitle(const Hero& hero, int level) {
    // The mask keeps two bits, so 5 reads as variant 1.
    return GetLevelTitle(hero.classNumber - 1, level, hero.titleVariant & kVariantMask);
}

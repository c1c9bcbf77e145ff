/*
 * Builds a text report on one class and prints it to the chat pane as a single message. A
 * formatted heading with ratios, abilities and description comes first, then one row for each
 * hand, each element and each level is appended to the same string. Training points from the class
 * record pass through the skill conversion before they are shown, while the hit points, magic
 * points and experience of a level come from the progression rules. An unknown class or a missing
 * chat pane ends the call before anything is built.
 */
#include <cstdio>
#include <string>

#include "platform/types.h"
#include "play/combat/battle_rewards.h"
#include "play/combat/progression.h"
#include "play/play_rules.h"
#include "session/session_services.h"
#include "world/game_tables.h"

namespace {

constexpr platform::Colour kSummaryColour = platform::Rgb(255, 0, 255);
constexpr std::size_t kSummaryBytes = 4096;
constexpr std::size_t kRowBytes = 512;
constexpr int kSkillScale = 10000;
constexpr double kSkillShown = 0.001;

// The level comes back as a whole number in thousandths, so a result of 2500 is shown as 2.500.
double Skill(int points) {
    return SkillLevelFromPoints(points, kSkillScale) * kSkillShown;
}

void Range(std::string& text, const char* name, int start, int most) {
    char row[kRowBytes];
    std::snprintf(row, sizeof row, "%s: %1.3f - %1.3f\r\n", name, Skill(start), Skill(most));
    text += row;
}

}  // namespace

void ClassSummary(int classIndex) {
    const ClassRecord* cls = ClassAt(classIndex);
    if (cls == nullptr || !ChatPaneExists()) return;
    // Hand classes count from 1 here, while GetHandName counts from 0, hence the minus one in the
    // call below.
    const int handClass = cls->levelColumns[kColHandClass][0];
    std::string text(kSummaryBytes, '\0');
    const int written = std::snprintf(
        text.data(), text.size(),
        "\r\n-----\r\nSummary of class %d (%s)\r\nMagic-ratio: %d%%\r\nHand-Ratio: %d%%\r\nHand Class: %d "
        "(%s)\r\n"
        "  Start Strength: %d\r\n  Start Wisdom: %d\r\n  Start Stamina: %d\r\n  Start Agility: %d\r\n"
        "  Start Dexterity: %d\r\n  Max Strength: %d\r\n  Max Wisdom: %d\r\n  Max Stamina: %d\r\n"
        "  Max Agility: %d\r\n  Max Dexterity: %d\r\nDescription: %s\r\n\r\nHand Training Ranges:\r\n",
        classIndex + 1, cls->titles[0][0], cls->levelColumns[kColMagicRatio][0],
        cls->levelColumns[kColHandRatio][0], handClass, GetHandName(handClass - 1), cls->startAbility[0],
        cls->startAbility[1], cls->startAbility[2], cls->startAbility[3], cls->startAbility[4],
        cls->maxAbility[0], cls->maxAbility[1], cls->maxAbility[2], cls->maxAbility[3], cls->maxAbility[4],
        cls->description);
    // snprintf returns the length it wanted, not what fitted. A result of 900 trims the buffer to
    // 900 characters; 5000 keeps 4095, leaving out the terminator; a negative result counts as 0
    // and empties the text. Without this trim the rows below would be appended after the zero
    // padding.
    text.resize(std::size_t(std::max(written, 0)) < text.size() ? std::size_t(std::max(written, 0))
                                                                : text.size() - 1);
    for (int h = 0; h < kHandCount; ++h) Range(text, GetHandName(h), cls->startHandPP[h], cls->maxHandPP[h]);
    text += "\r\nElement Training Ranges:\r\n";
    for (int e = 0; e < kElementCount; ++e)
        Range(text, GetElementName(e).c_str(), cls->startElementPP[e], cls->maxElementPP[e]);
    text += "\r\nLevels:\r\n";
    // Levels start at 1 because entry 0 of the titles is the class name used in the heading.
    for (int level = 1; level <= kTopLevel; ++level) {
        char row[kRowBytes];
        std::snprintf(row, sizeof row, "  LEV: %4d, HP: %4d, MP %4d, XP: %8d, (%s)\r\n", level,
                      MaxHPForLevel(classIndex, level), MaxMPForLevel(classIndex, level),
                      LevelThreshold(classIndex, level), cls->titles[0][level]);
        text += row;
    }
    PrintChat(text, kSummaryColour);
}

/*
 * Turns training points into skill levels, prices training and moves points between the unspent
 * pool and the hero's hands and elements. A click goes through Click, which checks the price or
 * the class's starting points, calls TrainHand or TrainElement and adjusts the pool. Those two
 * compare levels before and after the change, so chat lines and list refreshes happen just when a
 * level moves. Levels are not stored; they are worked out from the points each time.
 */
#include "play/items/skill_training.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "chat/chat_print.h"
#include "core/game_message_box.h"
#include "core/trace_log.h"
#include "frontend/colour_table.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/window.h"
#include "play/combat/progression.h"
#include "play/items/panel_refresh.h"
#include "play/items/spell_book.h"
#include "session/peer_session.h"
#include "sound/sound_tables.h"
#include "world/game_tables.h"
#include "world/world_config.h"

namespace {

constexpr double kPointRate = 0.0002;
constexpr double kPointsPerStep = 5000.0;
constexpr int kCostScale = 11;
constexpr int kCostDivisor = 10;
constexpr int kCostBase = 50;
constexpr int kCostMax = 2000;
constexpr int kLastLevel = 9;
constexpr int kTrainingChatSlot = 1;
constexpr int kSoundRefused = 64;
constexpr int kSoundHandTrained = 39;
constexpr char kElementTrainedSound[] = "travel6.wav";
constexpr char kLevelChangeSound[] = "listen.wav";
constexpr std::uint32_t kTraceTraining = 2;
constexpr int kOppositeLossPercent = 15;
constexpr int kBesideOppositeLossPercent = 5;
constexpr int kTwoStepsLossDivisor = 100;

const ClassRecord* LocalClass(const Hero& hero) {
    return ClassAt(ClassIndexOf(hero));
}

// A class limit below zero becomes 0, and one above kSkillPointsMax is cut to it.
int Capped(int max) {
    return std::min(max < 0 ? 0 : max, kSkillPointsMax);
}

void Repaint(platform::Window* w) {
    if (w && w->IsWindowVisible()) w->InvalidateRect(nullptr, false);
}

void Announce(const char* fmt, const std::string& name, int level) {
    // The format must take a string and then an integer, in that order; a longer line is cut to
    // fit the buffer.
    char line[256];
    std::snprintf(line, sizeof line, fmt, name.c_str(), level);
    PlaySoundByName(kLevelChangeSound);
    PrintChatAndSceneLine(line, ChatColour(kTrainingChatSlot), 1);
}

void ShowShortOfPP(platform::Window* parent, const char* fmt, int cost) {
    PlaySoundId(kSoundRefused, 1, 0);
    char text[160];
    std::snprintf(text, sizeof text, fmt, cost);
    GameMessageBox(parent, text, "Insufficient PP!", 0);
}

}  // namespace

int PointsForSkillLevel(int level, int scale) {
    // Stops a division by zero at level == scale and a negative ratio beyond it.
    if (level >= scale) return 0;
    // The curve steepens towards the scale: at scale 10, level 5 gives 10/5 - 1 = 1, times 5000 =
    // 5000 points, while level 9 gives 45000.
    const double ratio = double(scale) / double(scale - level);
    return int(std::trunc((ratio - 1.0) * kPointsPerStep));
}

int SkillLevelFromPoints(int points, int scale) {
    const double v = double(points) * kPointRate + 1.0;
    if (v <= 0.0) return 0;
    // Inverts the curve: 15000 points give v = 4, then (1 - 1/4) * 10 = 7.5, cut to level 7. The
    // fraction stays below 1, so the scale itself is approached but not reached within
    // kSkillPointsMax.
    const double level = std::trunc((1.0 - 1.0 / v) * double(scale));
    return level > 0.0 ? int(level) : 0;
}

int TrainingCostForLevel(int level) {
    // Prices use scale 11 instead of 10, so level 9 still has a finite next step. Level 0 costs
    // 500 / 10 + 50 = 100 and level 5 costs 1834 / 10 + 50 = 233. Level 9 would come to 2800 and
    // is cut to 2000, which is also the largest step the training functions accept.
    const int step =
        std::max(0, PointsForSkillLevel(level + 1, kCostScale) - PointsForSkillLevel(level, kCostScale));
    return std::min(step / kCostDivisor + kCostBase, kCostMax);
}

int HandTrainingCost(int hand) {
    const Hero* me = LocalHero();
    // Offline play, a missing hero and an unknown hand all get the flat price.
    if (!IsPlayingOnline() || me == nullptr || hand < 0 || hand >= kHeroHands) return kOfflineTrainingCost;
    return TrainingCostForLevel(SkillLevelFromPoints(me->handPP[hand], kTrainingScale));
}

int ElementTrainingCost(int element) {
    const Hero* me = LocalHero();
    // An unknown element is priced by the points at kChaosElement, the same index TrainElement
    // falls back to.
    if (element < 0 || element >= kHeroElements) element = kChaosElement;
    if (!IsPlayingOnline() || me == nullptr) return kOfflineTrainingCost;
    return TrainingCostForLevel(SkillLevelFromPoints(me->elementPP[element], kTrainingScale));
}

namespace {
int PointsToNext(int points) {
    const int level = SkillLevelFromPoints(points, kTrainingScale);
    // Level 9 is the last one, so nothing remains to be gained. Below it, 5000 points are level 5
    // and need 7500 - 5000 = 2500 more.
    if (level >= kLastLevel) return 0;
    return PointsForSkillLevel(level + 1, kTrainingScale) - points;
}
}  // namespace

int HandPointsToNextLevel(int hand) {
    const Hero* me = LocalHero();
    if (me == nullptr || hand < 0 || hand >= kHeroHands) return 0;
    return PointsToNext(me->handPP[hand]);
}

int ElementPointsToNextLevel(int element) {
    const Hero* me = LocalHero();
    if (me == nullptr) return 0;
    if (element < 0 || element >= kHeroElements) element = kChaosElement;
    return PointsToNext(me->elementPP[element]);
}

void TrainHand(int hand, int delta) {
    Hero* me = LocalHero();
    // Scripts pass any number; only the eight hands exist.
    if (me == nullptr || hand < 0 || hand >= kHeroHands) return;
    // Steps beyond 2000 in either direction are ignored, not shortened.
    if (delta >= kTrainingStepMax + 1 || delta <= -(kTrainingStepMax + 1)) return;
    int before[kHeroHands];
    // Levels are recorded before the points change, since the comparison below is the sole source
    // of the announcements.
    for (int h = 0; h < kHeroHands; ++h) before[h] = SkillLevelFromPoints(me->handPP[h], kTrainingScale);
    const ClassRecord* cls = LocalClass(*me);
    int& points = me->handPP[hand];
    if (delta >= 0) {
        const int cap = Capped(cls ? cls->maxHandPP[hand] : kSkillPointsMax);
        // The sum is formed in 64 bits and then held to the class limit. Points already above that
        // limit are brought down to it, even with a delta of 0.
        points = int(std::min<long long>((long long)points + delta, cap));
    } else {
        points = points + delta >= 0 ? points + delta : 0;
    }
    bool changed = false;
    for (int h = 0; h < kHeroHands; ++h) {
        const int now = SkillLevelFromPoints(me->handPP[h], kTrainingScale);
        if (now == before[h]) continue;
        changed = true;
        Announce(now > before[h] ? "Your skill in the use of %s increases to level %d"
                                 : "Your skill in the use of %s falls to level %d",
                 GetHandName(h), now);
    }
    if (changed) RefreshEquipList();
    Repaint(HandTrainingWindow());
}

void TrainElement(int element, int delta) {
    Hero* me = LocalHero();
    if (me == nullptr || delta > kTrainingStepMax || delta < -kTrainingStepMax) return;
    const bool chaos = element < 0 || element >= kHeroElements;
    if (chaos) element = kChaosElement;
    int before[kHeroElements];
    for (int e = 0; e < kHeroElements; ++e)
        before[e] = SkillLevelFromPoints(me->elementPP[e], kTrainingScale);
    const ClassRecord* cls = LocalClass(*me);
    int* pp = me->elementPP;
    if (delta < 0) {
        // Lowering an element gives nothing back to the others; the losses below belong to raising
        // alone.
        pp[element] = std::max(0, pp[element] + delta);
    } else {
        const int cap = Capped(cls ? cls->maxElementPP[element] : kSkillPointsMax);
        if ((long long)pp[element] + delta > cap) {
            // At the limit delta shrinks to the points really gained, so the other elements pay
            // for that part and not for the full step.
            delta = std::max(0, cap - pp[element]);
            pp[element] = cap;
        } else {
            pp[element] += delta;
        }
        auto lose = [&](int step, int amount) { pp[(element + step) % kHeroElements] -= amount; };
        // Raising one element drains those around its opposite, four steps away. A gain of 200
        // costs the opposite 30, its two neighbours 10 each and the elements two steps from the
        // trained one 2 each. Integer division drops small losses: a gain of 50 costs 7, 2, 2, 0
        // and 0.
        lose(4, delta * kOppositeLossPercent / 100);
        lose(3, delta * kBesideOppositeLossPercent / 100);
        lose(5, delta * kBesideOppositeLossPercent / 100);
        lose(2, delta / kTwoStepsLossDivisor);
        lose(6, delta / kTwoStepsLossDivisor);
    }
    // The floor is applied before levels are compared, so a loss it cancels is not announced.
    for (int e = 0; e < kHeroElements; ++e) pp[e] = std::max(pp[e], kElementFloor);
    bool changed = false;
    for (int e = 0; e < kHeroElements; ++e) {
        const int now = SkillLevelFromPoints(pp[e], kTrainingScale);
        if (now == before[e]) continue;
        changed = true;
        Announce(now > before[e] ? "Your skill in the element of %s increases to level %d"
                                 : "Your skill in the element of %s falls to level %d",
                 chaos ? std::string("Chaos") : GetElementName(e), now);
    }
    if (changed) {
        // The mark comes before the refresh, because skill levels decide which spells can be cast.
        MarkSpellListChanged();
        RefreshItemsWindow(-1);
    }
    Repaint(ElementTrainingWindow());
}

void AddUnspentPoints(Hero& hero, long long delta) {
    const long long most = TheWorldConfig().maxUnspentPP;
    // The cap applies to each change, so even a deduction brings a pool above the world's maximum
    // down to it.
    long long pp = std::min<long long>((long long)hero.unspentPP + delta, most);
    if (pp < 1) pp = 0;
    hero.unspentPP = int(std::min<long long>(pp, INT32_MAX));
    if (delta > 0) {
        // The record keeps no lifetime counter of its own; the training word carries it.
        hero.training956 = int(std::min<long long>((long long)hero.training956 + delta, INT32_MAX));
    }
}

void LogHandTrainingCosts() {
    for (int level = 0; level <= kTrainingScale; ++level) {
        char line[80];
        std::snprintf(line, sizeof line, "training level %d requires %d PP", level,
                      PointsForSkillLevel(level, kTrainingScale));
        TraceLog(kTraceTraining, line);
    }
}

// Returns a reference so a window can set its pointer and clear it again. Repaint follows any
// non-null pointer, so it must be cleared before the window object goes away.
platform::Window*& HandTrainingWindow() {
    static platform::Window* window = nullptr;
    return window;
}

platform::Window*& ElementTrainingWindow() {
    static platform::Window* window = nullptr;
    return window;
}

namespace {

void Click(platform::Window* parent, int s, bool untrain, int cost, int& points, int start,
           const char* shortFmt, void (*train)(int, int), auto success) {
    Hero* me = LocalHero();
    if (me == nullptr) return;
    if (!untrain) {
        if (me->unspentPP < cost) {
            ShowShortOfPP(parent, shortFmt, cost);
            return;
        }
        // The price is charged at the maximum too, as the trainers always did.
        AddUnspentPoints(*me, -cost);
        success();
        // The price doubles as the number of points: a click costing 233 PP trains by 233. The
        // caller worked it out before the points moved.
        train(s, cost);
        return;
    }
    // Untraining may not go below the class's starting points. With 5000 points, a cost of 233 and
    // a start of 4800, the result 4767 is refused.
    if (cost <= points && points - cost >= start) {
        train(s, -cost);
        success();
        // Half the price comes back, rounded down: 116 for 233.
        AddUnspentPoints(*me, cost / 2);
    } else {
        PlaySoundId(kSoundRefused, 1, 0);
    }
}

}  // namespace

void ClickHandTraining(platform::Window* parent, int hand, bool untrain) {
    Hero* me = LocalHero();
    if (me == nullptr || hand < 0 || hand >= kHeroHands) return;
    const ClassRecord* cls = LocalClass(*me);
    // Without a class record the starting points count as 0, so untraining can go down to nothing.
    Click(parent, hand, untrain, HandTrainingCost(hand), me->handPP[hand], cls ? cls->startHandPP[hand] : 0,
          "Each hand training session costs %d PP, and you don't have that much.", TrainHand,
          [] { PlaySoundId(kSoundHandTrained, 1, 0); });
    Repaint(HandTrainingWindow());
}

void ClickElementTraining(platform::Window* parent, int element, bool untrain) {
    Hero* me = LocalHero();
    if (me == nullptr || element < 0 || element >= kHeroElements) return;
    const ClassRecord* cls = LocalClass(*me);
    Click(parent, element, untrain, ElementTrainingCost(element), me->elementPP[element],
          cls ? cls->startElementPP[element] : 0,
          "Each element training session costs %d PP, and you don't have that much.", TrainElement,
          [] { PlaySoundByName(kElementTrainedSound); });
    Repaint(ElementTrainingWindow());
}

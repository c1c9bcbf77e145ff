// Script conditions: alternatives split at "|", terms tested on the local vessa.
#include <string>

#include "community/community_services.h"
#include "core/game_messages.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "play/combat/gift_codes.h"
#include "play/map/map_links.h"
#include "play/script/scene_script.h"
#include "play/script/scene_stepper.h"

namespace {

bool IsTermSeparator(char c) {
    return static_cast<unsigned char>(c) <= 32 || c == '+' || c == ',';
}

// All terms must hold, and a minus before a term reverses it: "A+-B" needs A true and B false. A
// minus also ends the term before it, so "A-B" means the same. An alternative without terms holds.
bool AlternativeHolds(std::string_view alt) {
    const Hero* hero = LocalHero();
    std::size_t i = 0;
    while (i < alt.size()) {
        while (i < alt.size() && IsTermSeparator(alt[i])) ++i;
        bool negated = false;
        while (i < alt.size() && alt[i] == '-') {
            negated = true;
            ++i;
        }
        const std::size_t start = i;
        while (i < alt.size() && !IsTermSeparator(alt[i]) && alt[i] != '-') ++i;
        // Reached when a minus has no term right behind it. In "- A" the negation is dropped with
        // the blank, and A is then tested as a plain term.
        if (i == start) continue;
        const std::string term(alt.substr(start, i - start));
        const bool result = TestConditionTerm(hero, term);
        StepperShowVariable("IF: " + term, result ? "TRUE" : "FALSE");
        if (result == negated) return false;
    }
    return true;
}

}  // namespace

bool EvaluateCondition(std::string_view text) {
    if (text.size() > kConditionTextMax) text = text.substr(0, kConditionTextMax);
    if (text.empty()) return true;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        const bool last = bar == std::string_view::npos;
        const std::string_view alt = text.substr(start, last ? std::string_view::npos : bar - start);
        // Only the piece after the last bar can get here empty, so "A|" fails when A does. An
        // empty piece before a bar goes to AlternativeHolds and counts as true.
        if (alt.empty() && last) return false;
        if (AlternativeHolds(alt)) return true;
        if (last) return false;
        start = bar + 1;
    }
}

void EnforcePartyConditions(std::string_view condition, int code) {
    if (EvaluateCondition(condition)) return;
    JoinParty(0);
    Hero* local = LocalHero();
    if (code == 1 && local && local->sceneHostSerial != 0) {
        // Cleared before the message goes out, so a second failed check finds 0 and asks for no
        // second leave.
        local->sceneHostSerial = 0;
        SendFrameMessage(kMsgLeaveScene, 0, 0, true);
    }
}

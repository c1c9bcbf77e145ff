/*
 * Runs the script's get and set of server variables through the QFN calls and moves the script on
 * from its waits. A get that is not answered at once fills the single pending record and sets the
 * fight state to kFightStateServerVar. OnServerVariableReply matches a reply against that record,
 * stores the value and clears the flag. AdvanceScriptWait, called with the current tick, sees the
 * cleared flag or the elapsed time and puts the state back to kFightStateScript.
 */
#include "play/script/server_variables.h"

#include <cstring>
#include <string>

#include "editor/editor_services.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "play/scene_block.h"
#include "play/script/scene_menu_wait.h"
#include "play/script/scene_script.h"
#include "play/script/scene_script_ops.h"
#include "play/script/script_state.h"
#include "play/script/script_variables.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"
#include "world/world_state.h"

namespace {

constexpr std::size_t kWorldNameMax = 90;
constexpr std::size_t kSafeFieldBytes = 200;
constexpr std::size_t kValueBytes = 1900;

// Cuts the text to limit, and in any case to 199 characters, one less than the output buffer,
// before the library converts it.
std::string IniSafe(std::string_view text, std::size_t limit) {
    std::string cut(text.substr(0, limit));
    char out[kSafeFieldBytes] = {};
    if (cut.size() >= sizeof out) cut.resize(sizeof out - 1);
    QFNMakeIniSafe(out, cut.c_str());
    return out;
}

// The first 32 characters are what a pending request keeps, so both sides compare those.
bool SameField(const char* pending, std::string_view replied) {
    const std::string_view p(pending);
    // The pending fields were stored in their ini-safe form, so the reply has to be converted the
    // same way before the two can match.
    const std::string safe = IniSafe(replied, kSafeFieldBytes - 1);
    return EqualsIgnoreCase(p, std::string_view(safe).substr(0, kPendingFieldBytes - 1));
}

bool Playing() {
    const Hero* local = LocalHero();
    return local && local->state == kHeroPresent;
}

}  // namespace

bool ServerVariablePending() {
    return ThePendingServerVariable().pending;
}

void RunGetServerVariable(ScriptLine& l) {
    ScriptLog("SCENE - Starting Get Server Variable");
    l.Stop();
    if (IsWorldModded()) return;
    // The wait is timed from before the request; AdvanceScriptWait reads both values from the
    // scene block.
    l.scene.waitStart = platform::clock::TickCount();
    l.scene.waitDuration = int(kServerVarWaitMs);
    if (!Playing()) return;
    const std::string variable = l.P(1, kServerVarTextMax);
    const std::string world = IniSafe(CurrentWorldName(), kWorldNameMax);
    const std::string category = IniSafe(l.P(2, kServerVarTextMax), kSafeFieldBytes - 1);
    const std::string key = IniSafe(l.P(3, kServerVarTextMax), kSafeFieldBytes - 1);
    std::string value(kValueBytes, '\0');
    const Hero* local = LocalHero();
    // A result of 1 means the value is already in the buffer and the script need not wait. Any
    // other result leads to the pending request below.
    if (QFNGetVariable(std::int32_t(local->serial), world.c_str(), category.c_str(), key.c_str(),
                       value.data(), std::int32_t(value.size())) == 1) {
        // The buffer was created at its full 1900 bytes, so it is trimmed to the text before the
        // first zero byte; otherwise the zeros would be stored as part of the value.
        value.resize(std::strlen(value.c_str()));
        SetVariable(variable, value);
        return;
    }
    // There is one record, so a new get overwrites a request still waiting, and a reply to the
    // older one is then dropped unless its fields match too.
    PendingServerVariable& p = ThePendingServerVariable();
    p.pending = true;
    CopyFixedText(p.world, world);
    CopyFixedText(p.category, category);
    CopyFixedText(p.key, key);
    CopyFixedText(p.variable, variable);
    l.fightState = kFightStateServerVar;
}

// Sends the value and goes on: no pending record is filled and the fight state stays as it is. The
// parameters start with the category here, whereas the get has its target variable first.
void RunSetServerVariable(ScriptLine& l) {
    ScriptLog("SCENE - Setting Server Variable");
    l.Stop();
    if (IsWorldModded() || !Playing()) return;
    const std::string world = IniSafe(CurrentWorldName(), kWorldNameMax);
    const std::string category = IniSafe(l.P(1, kServerVarTextMax), kSafeFieldBytes - 1);
    const std::string key = IniSafe(l.P(2, kServerVarTextMax), kSafeFieldBytes - 1);
    const std::string value = l.P(3, kServerVarTextMax);
    QFNSetVariable(std::int32_t(LocalHero()->serial), world.c_str(), category.c_str(), key.c_str(),
                   value.c_str());
}

void OnServerVariableReply(const ServerVariableReply& reply) {
    PendingServerVariable& p = ThePendingServerVariable();
    // A reply that comes after the wait ran out finds the flag cleared and is ignored, so it
    // cannot change a variable while the script is already further on.
    if (!p.pending) return;
    const std::string_view world = FixedText(reply.file);
    const std::string_view category = FixedText(reply.category);
    const std::string_view key = FixedText(reply.name);
    if (!SameField(p.world, world) || !SameField(p.category, category) || !SameField(p.key, key)) return;
    p.pending = false;
    SetVariable(p.variable, FixedText(reply.value));
}

void AdvanceScriptWait(int& fightState, std::uint32_t now) {
    SceneBlock* scene = PacketScene();
    if (!scene) return;
    // The unsigned difference stays right when the tick counter wraps: a start of 0xFFFFFFF0 and a
    // now of 0x10 give 32 ms.
    const bool passed = now - scene->waitStart >= std::uint32_t(scene->waitDuration);
    switch (fightState) {
        case kFightStateWait:
            if (passed) fightState = kFightStateScript;
            return;
        case kFightStateAsk:
            // When the time runs out without an answer, lastAsk is set to the empty text, so the
            // script does not see the answer to an earlier question.
            if (AskAnswer()[0] != '\0' || passed) {
                SetVariable("lastAsk", AskAnswer());
                fightState = kFightStateScript;
            }
            return;
        // The elapsed time is not used for a menu; the called function gets the state by reference
        // and can end the wait itself.
        case kFightStateMenu:
            ShowWaitingSceneMenu(fightState);
            return;
        case kFightStateServerVar:
            if (!ThePendingServerVariable().pending || passed) {
                ThePendingServerVariable().pending = false;
                fightState = kFightStateScript;
            }
            return;
        default:
            return;
    }
}

// The line is stored in every case; the result only tells whether the script is waiting on an ask
// in mode 1.
bool OfferAskAnswer(const char* line) {
    SetAskAnswer(line);
    return ScriptFightState() == kFightStateAsk && AskMode() == 1;
}

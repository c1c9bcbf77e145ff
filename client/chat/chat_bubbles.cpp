/*
 * Keeps one bubble text, start tick and colour per scene actor and decides how long each bubble
 * lasts. SetActorBubble replaces an actor's bubble at once, while ScriptActorSay first checks
 * whether earlier lines have had their time and only then goes through SetActorBubble. Both
 * measure from bubbleStartTick, and the scriptBubble mark tells the script's bubbles from the
 * others.
 */
#include "chat/chat_bubbles.h"

#include <algorithm>
#include <string>

#include "chat/chat_print.h"
#include "chat/chat_text_util.h"
#include "chat/chat_text_wnd.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "play/play_rules.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "session/send_packet.h"
#include "world/fixed_text.h"
#include "world/options.h"

namespace {
constexpr int kOptionQuickBubbles = 12;
constexpr int kOptionPanToChat = 24;
int& LastSpeaker() {
    static int slot = -1;
    return slot;
}

bool IsScriptBubbleActor(const Actor& a) {
    return a.state > 0 && (a.serial == kScriptActorSerial || a.scriptBubble != 0);
}

void ClearScriptBubbles(SceneBlock& scene) {
    for (Actor& a : scene.actors) {
        if (!IsScriptBubbleActor(a)) continue;
        a.scriptBubble = 0;
        a.bubbleText[0] = 0;
    }
}

bool StillShows(const Actor& a, std::uint32_t now) {
    return !platform::clock::Elapsed(now, a.bubbleStartTick, BubbleDuration(FixedText(a.bubbleText)));
}
}  // namespace

// With the option off the text does not matter. Otherwise 5 characters give 500 ms, raised to
// 1500; 40 give 4000; 200 give 20000, cut to 10000.
std::uint32_t BubbleDuration(std::string_view text) {
    if (GetOption(kOptionQuickBubbles) == 0) return kLongBubbleMs;
    std::uint64_t ms = std::uint64_t(text.size()) * kBubbleMsPerChar;
    return std::uint32_t(std::clamp<std::uint64_t>(ms, kShortBubbleMinMs, kLongBubbleMs));
}

int LastSceneSpeaker() {
    return LastSpeaker();
}

// Any other slash text leaves the bubble empty, which wipes the old one without moving the camera.
// For an actor named Bob, "/A waves" keeps the space before "waves" and becomes "*Bob waves*".
int SetActorBubble(Actor& actor, std::string_view text, std::uint32_t colour) {
    std::string bubble;
    if (text.empty() || text[0] != '/')
        bubble = std::string(text);
    else if (StartsWithNoCase(text, "/A "))
        bubble = "*" + std::string(FixedText(actor.name)) + std::string(text.substr(2)) + "*";
    if (actor.serial == kScriptActorSerial) {
        if (SceneBlock* scene = PacketScene()) ClearScriptBubbles(*scene);
        if (!bubble.empty()) PanCameraToActor(actor);
    } else if (actor.serial == kMonsterSerial) {
        actor.pose = kSpeakingPose;
        if (!bubble.empty()) PanCameraToActor(actor);
    } else {
        actor.pose = kSpeakingPose;
        if (GetOption(kOptionPanToChat) != 0 && !bubble.empty()) PanCameraToActor(actor);
    }
    CopyFixedText(actor.bubbleText, BleepText(bubble, kBubbleBleepLimit));
    actor.bubbleStartTick = platform::clock::TickCount();
    actor.bubbleColour = std::int32_t(colour);
    return 0;
}

int ClearActorBubble(int actorSlot) {
    if (actorSlot < 0 || actorSlot >= kSceneActors) return 0;
    if (SceneBlock* scene = PacketScene()) scene->actors[actorSlot].bubbleText[0] = 0;
    return 0;
}

// Returns 1 for an unknown actor or no scene as well, so a script never waits on a line that
// cannot be spoken.
int ScriptActorSay(int scriptActor, std::string_view text) {
    SceneBlock* scene = PacketScene();
    // Numbers below -1 name no entry of the table: nothing to do.
    if (!scene || scriptActor < -1) return 1;
    // -1 means slot 0 itself; a table entry of 0 means no actor.
    int slot = scriptActor == -1 ? 0 : scene->scriptActors[scriptActor % kSceneScriptActors];
    if (scriptActor != -1 && slot == 0) return 1;
    if (slot < 0 || slot >= kSceneActors) return 1;
    Actor& speaker = scene->actors[slot];
    LastSpeaker() = slot;
    std::uint32_t now = platform::clock::TickCount();
    bool expiredFound = false;
    for (const Actor& a : scene->actors) {
        if (!IsScriptBubbleActor(a) || a.bubbleText[0] == 0) continue;
        if (StillShows(a, now)) return 0;
        expiredFound = true;
        break;
    }
    // The speaker may be showing a bubble that is not the script's, which the loop skips.
    if ((speaker.bubbleText[0] != 0 || expiredFound) && StillShows(speaker, now)) return 0;
    ClearScriptBubbles(*scene);
    std::uint32_t colour = std::uint32_t(speaker.bubbleColour);
    SetActorBubble(speaker, text, colour);
    // Set after SetActorBubble, which clears every script mark when the speaker is a script actor.
    speaker.scriptBubble = 1;
    if (!text.empty()) PrintActorChat(&speaker, text, colour);
    const Hero* me = LocalHero();
    if (me && me->sceneHostSerial == scene->hostSerial)
        SendPacket('c', slot, std::int32_t(colour), 0, 0, text);
    return 1;
}

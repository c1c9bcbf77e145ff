/*
 * Takes a typed line from the player to a chat packet. SendChatLine picks a target from the kind
 * of line, then lets the scene, a pet command and a waiting ASK override it in that order, scolds
 * bad language and asks FloodCheck before sending. The flood counters and the last line live in
 * function statics, so they are shared by all callers and last as long as the program. FloodCheck
 * counts the line it is asked about, so it must be called once per line.
 */
#include "core/chat_sender.h"

#include <cstring>

#include "chat/chat_print.h"
#include "chat/chat_services.h"
#include "chat/chat_text_wnd.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "play/play_rules.h"
#include "play/script/scene_script.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "world/options.h"

namespace {

// The array takes its size from kBleepResponseCount, so the two must change together: surplus
// strings fail to compile, while missing ones would leave null pointers that BleepResponseText
// cannot turn into a string_view.
constexpr const char* kBleepResponses[kBleepResponseCount] = {
    "You hit your thumb with a hammer or something?",
    "You *eat* with that mouth?",
    "What would your mother think if she could hear you now?",
    "What a potty mouth!",
    "You're not a snert, are you?  You don't LOOK like a snert.",
    "Maybe you ARE a snert, after all!",
    "Have you been hanging out with your sailor friends again?",
    "I guess you have a smaller vocabularly than I thought.",
    "Girls don't make passes at boys who speak sasses (and vice versa).",
    "I don't even know what that MEANS!",
    "I think the word you were looking for was 'dang' or 'drat' or 'fuddle!'",
    "It's not nice to talk that way.",
    "BEE-have!",
    "Man, you sure have a fixation on that, maybe you should see someone about it.",
    "Sticks and stones may break my bones but words will never hurt me.",
    "I am rubber, you are glue!",
    "Please don't *bleep* in this neighborhood, there are children sleeping!",
    "No, YOU'RE the bleeper.",
    "I *asked* you not to say THAT!",
    "Well, that's closer, but use a few more letters next time.",
    "Well, maybe that describes YOUR mom, but mine's a saint!",
    "I'm tellin' on you!",
    "Don't your fingers get embarassed when you type that?",
    "I'm not even gonna let them know you said that!",
    "That's IT, young man (or woman). It's straight to bed with you!",
    "No chatting privileges for YOU until you learn to act properly in public.",
    "You go wash your fingers off with soap right now!",
    "Ewwww, I don't think Microsoft (tm) would appreciate you typing that into Windows.",
    "You can just sit in the corner and chat with yourself if you have to use language like that!",
    "This server doesn't tolerate that sort of language, you've been auto-gagged.",
    // One line, split for its length.
    ("The admin of this server is a bit prudish and has revoked your chat privileges for the remainder of "
     "your visit."),
    "I can't believe you had the gall to say that around here!",
    "You are SO bleeped.",
    "What were you THINKING?",
    "If all your *friends* used that sort of language, would you jump off a cliff?",
    "Is it so much to ask that you mind your tongue in polite company?",
    "Shhh, your grandmother is here!",
    "Just because they use that word on the MTV, doesn't mean you're allowed to repeat it!",
    "No, that is NOT where puppies come from, and please stop asking!",
    "I think it's time we had a long chat about our behaviour... and I don't mean mine!",
    "I remember when you were such a NICE child, what happened?",
    "That's it! You're not seeing that girl again! She's a bad influence!",
    "You know, Mvn used to be a lot cooler back before people started swearing all the time.",
    "WARNING... WARNING... SNERT DETECTED... Oh... it's YOU!",
    "No, you can't use those words on Television, and you shouldn't use them here, either!",
    "Do I need to buy you a dictionary?  You need to learn some new words.",
    "I swear, no, wait, I don't.  And if you're going to, we'll just turn off your chat right now.",
    "You can't say that here.  Go to your smutty friend's server instead!",
    "You disappoint me.",
    "And I was actually thinking of buying you a car for graduation!",
    "Your grandfather talked like that when he was in the navy.",
    "No swearing is not cool.  Neither is smoking.",
    "OK, time to put a quarter in the profanity jar!",
    "Thank you for your $ donation to Morvane!",
    "Really, please, don't swear on this server.  Find a naughty server if you need to be naughty.",
};

// The sceneMode value in which open lines go to the scene instead of to everyone.
constexpr int kSceneChatMode = 9;

}  // namespace

FloodState& TheFloodState() {
    static FloodState state;
    return state;
}

std::string& LastChatLine() {
    static std::string line;
    return line;
}

// Counts lines and characters in fixed slices of five seconds, not in a sliding window, so a burst
// that straddles a slice boundary is counted in two parts. The mute is tested first, and lines
// refused under it do not touch the counters.
int FloodCheck(std::size_t length) {
    FloodState& f = TheFloodState();
    std::uint32_t now = platform::clock::TickCount();
    if (f.muted) {
        // Every refused line prolongs the mute; only a silence of a full minute ends it.
        if (std::uint32_t(now - f.mutedAt) > kFloodMuteMs) {
            // The line that ends the mute passes uncounted. The counters need no reset here,
            // because the slice has changed by the next line and clears them.
            f.muted = false;
            return 0;
        }
        f.mutedAt = now;
        return 1;
    }
    // Ticks 0 to 4999 are slice 0, 5000 to 9999 slice 1; a differing number, higher or lower,
    // starts a fresh count.
    std::uint32_t window = now / kFloodWindowMs;
    if (window != f.window) {
        f.window = window;
        f.lines = 0;
        f.chars = 0;
    }
    ++f.lines;
    f.chars += std::int64_t(length);
    // The first two lines of a slice pass whatever their length.
    if (f.lines < kFloodLinesPerWindow) return 0;
    // The third line passes only if the average stays below the limit: 602 characters in three
    // lines average 200 and pass, 603 average 201 and mute. A fourth line in the slice mutes at
    // any length.
    if (f.lines == kFloodLinesPerWindow && f.chars / f.lines < kFloodAverageLimit) return 0;
    f.muted = true;
    f.mutedAt = now;
    return 1;
}

std::string_view BleepResponseText(int index) {
    if (index < 0 || index >= kBleepResponseCount) return {};
    return kBleepResponses[index];
}

void BleepResponse() {
    PrintChatLine(BleepResponseText(platform::GameRand().Next() % kBleepResponseCount));
}

// Later steps override earlier ones, so the order of the target assignments decides where the line
// goes. The last line is recorded and the language check runs even when nothing is sent in the
// end.
void SendChatLine(int kind, const char* text) {
    int target = kChatTargetEveryone;
    int channelKind = kChatChannelKindOpen;
    // Channel and private lines share a target and channel kind; only the channel number tells
    // them apart, this preference being replaced for private lines.
    std::int32_t channel = Prefs().myCommChannel;
    if (kind == kChatKindWhisper) target = kChatTargetWhisper;
    if (kind == kChatKindChannel) {
        target = kChatTargetChannel;
        channelKind = kChatChannelKindChannel;
    }
    if (kind == kChatKindPrivate) {
        target = kChatTargetChannel;
        channelKind = kChatChannelKindChannel;
        channel = PrivateChatChannel();
    }
    // A null text leaves before any shared state changes, so the last line and flood counters stay
    // as they were.
    if (!text) return;
    // The cut works on a copy: the caller's block stays as it was handed over.
    std::string line(text, strnlen(text, kChatLineMaxChars));
    // Stored before the later checks, so the script can also read a line that is then refused or
    // kept out of the chat.
    LastChatLine() = line.substr(0, kLastChatLineChars);
    // The line is also the answer a waiting ASK reads; a mode-1 ASK keeps it out of the chat.
    const bool answerOnly = OfferAskAnswer(line.c_str());

    // Only open lines go to the scene: whispers and private lines stay with their listeners.
    const SceneFightState& scene = TheSceneFightState();
    if (target == kChatTargetEveryone && scene.showsScene && scene.sceneMode == kSceneChatMode)
        target = scene.scriptStopsChat ? kChatTargetNothing : kChatTargetScene;
    // Tested for every kind of line, so a pet command typed as a whisper goes to the pet and loses
    // the whisper's exemption from flood control.
    if (HandlePetChatCommand(line)) target = kChatTargetPet;
    // Must come last, or a pet command given as an answer would still be sent.
    if (answerOnly) target = kChatTargetNothing;

    bool bleeped = false;
    std::string bleepedCopy;
    // Only the number of hits matters here: the bleeped copy is dropped, and the packet carries
    // line itself.
    if (TheServerRules().noBleep && BleepText(bleepedCopy, line, kBleepCopyLimit) > 0) {
        BleepResponse();
        bleeped = true;
    }
    // The order of the tests matters because FloodCheck counts as it answers. Unsent lines and
    // whispers stop before it, so they neither add to the flood count nor prolong a mute.
    if (target != kChatTargetNothing && (target == kChatTargetWhisper || FloodCheck(line.size()) == 0))
        SendPacket('C', target, channelKind, channel, 0, line);
    // Marked after the send: the mark gags the lines that follow, not this one.
    if (bleeped) SessionGagFlag() = true;
}

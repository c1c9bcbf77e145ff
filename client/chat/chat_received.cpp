/*
 * Decides whether a received line is shown, and where. OnReceivedChat sets the bubble, folds the
 * kinds into a few, asks Heard and then prints an announcement directly or a player's line through
 * PrintChatFrom. A whisper skips Heard and needs only a known sender and the local hero as its
 * target. PrintChatFrom applies the filters and names the sender for both.
 */
#include "chat/chat_received.h"

#include <cstdio>
#include <string>

#include "chat/chat_bubbles.h"
#include "chat/chat_colours.h"
#include "chat/chat_filters.h"
#include "chat/chat_pane.h"
#include "chat/chat_print.h"
#include "chat/chat_services.h"
#include "chat/chat_state.h"
#include "hero/hero_table.h"
#include "play/play_rules.h"
#include "session/chat_rules.h"
#include "session/known_players.h"
#include "session/packet_scene.h"
#include "session/session_services.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace {
enum ChatKind {
    kSay = 0,
    kAnnouncement = 1,
    kChannel = 2,
    kSpellLearnt = 3,
    kAway = 4,
    kSceneSay = 5,
    kPetCommand = 6,
    kSceneAnnouncement = 10,
    kDeathSentence = 11,
};
constexpr int kOptionNotifySpells = 3;
constexpr int kOptionAutoOpenIm = 14;
constexpr int kMinutesPerHour = 60;

// The result is added to a colour slot base, so a value outside 0 to 8 counts as no relation.
int BuddyRelation(const Hero& h) {
    int r = h.buddyKind;
    return r >= 0 && r <= kBuddyRelations ? r : 0;
}

bool MapsAllowEavesdrop(const Hero& sender) {
    return GetMapFlags(sender.map, kMapFlagNoEavesdrop) == 0 && GetCurrentMapFlags(kMapFlagNoEavesdrop) == 0;
}

// True when either one leads the other or both follow the same leader. A leader serial of 0 means
// no party; without those tests two heroes without a party would match.
bool SameParty(const Hero& me, const Hero& sender) {
    return (me.partyLeaderSerial != 0 && me.partyLeaderSerial == sender.serial) ||
           (sender.partyLeaderSerial != 0 && sender.partyLeaderSerial == me.serial) ||
           (me.partyLeaderSerial != 0 && me.partyLeaderSerial == sender.partyLeaderSerial);
}

// Expects the kind as folded by OnReceivedChat. The normal rule comes first, and each later test
// only adds a reason to hear the line; party membership is the last resort. Eavesdropping on a
// heart buddy does not ask for the server's permission, but both maps must still allow it.
bool Heard(const ReceivedChat& chat, const Hero& me, const Hero& sender, int kind) {
    if (IsChatHeard(kind, sender, chat.text)) return true;
    const Preferences& p = Prefs();
    if (kind == kSay && p.eavesdropEnabled && ServerAllowsEavesdrop() && MapsAllowEavesdrop(sender))
        return true;
    if (kind == kSay && BuddyRelation(sender) == kBuddyHeart && p.heartEavesdrop &&
        MapsAllowEavesdrop(sender))
        return true;
    if (kind == kAnnouncement && sender.muted == 0) return true;
    if (kind == kChannel || kind == kAway) return true;
    if (kind == kSay && chat.actorSlot >= 0) return true;
    return SameParty(me, sender);
}

// Each filter works on the result of the one before, so the order shows in the text: the phrase
// tables for the first two styles see whole words, while the drunk table sees pig Latin if that is
// on. A helper that returns false leaves the text as it was.
std::string ApplyFilters(std::string text) {
    std::string out;
    if (Prefs().allCaps) {
        if (LowerShouting(out, text)) text = out;
        if (CollapseRepeats(out, text)) text = out;
    }
    const ChatState& s = TheChatState();
    if (s.shakespearean && ApplyPhraseTable(out, text, ShakespeareanPhrases())) text = out;
    if (s.leet && ApplyPhraseTable(out, text, LeetPhrases())) text = out;
    if (s.pigLatin) {
        ToPigLatin(out, text);
        text = out;
    }
    if (s.drunk && ApplyPhraseTable(out, text, DrunkPhrases())) text = out;
    return text;
}
}  // namespace

int CountHeroesNamed(std::string_view name) {
    Hero* heroes = HeroTable();
    int count = 0;
    for (int i = 0; heroes && i < kHeroSlots; ++i)
        if (heroes[i].state > 0 && EqualsIgnoreCase(FixedText(heroes[i].name), name)) ++count;
    return count;
}

std::string SenderDisplayName(const Hero& sender) {
    std::string_view name = FixedText(sender.name);
    char text[96];
    if (name.empty()) {
        std::snprintf(text, sizeof text, "Lost Vessa #%X", unsigned(sender.serial));
        std::string shown = text;
        std::string last = ReadSerNumInfo(sender.serial, "lastIncarnationName");
        if (!last.empty()) shown += "(" + last + ")";
        return shown;
    }
    // A sender in the table counts itself, so only a count of 2 or more means a shared name. 125
    // minutes played then adds " (2.05)".
    if (CountHeroesNamed(name) < 2) return std::string(name);
    int v = sender.minutesPlayed < 0 ? 0 : sender.minutesPlayed;
    std::snprintf(text, sizeof text, " (%d.%02d)", v / kMinutesPerHour, v % kMinutesPerHour);
    return std::string(name) + text;
}

int PrintChatFrom(const Hero* sender, std::string_view text, std::uint32_t colour) {
    // Cut before the filters run, so the limit applies to their input and not to what they return.
    std::string work(text.substr(0, kChatWorkTextChars));
    if (!sender) return 1;
    work = ApplyFilters(std::move(work));
    if (CChatTextWnd* log = ChatLog()) log->AddChatLine(SenderDisplayName(*sender), work, colour);
    return 1;
}

void OnReceivedChat(const ReceivedChat& chat) {
    Hero* heroes = HeroTable();
    const Hero* me = LocalHero();
    if (!heroes || !me || chat.heroSlot < 0 || chat.heroSlot >= kHeroSlots) return;
    const Hero& sender = heroes[chat.heroSlot];
    bool suppressed = chat.muted;
    int kind = chat.kind;
    // Done on the kind as received, before folding and before the checks below, so a bubble can
    // appear for a line that the log leaves out.
    if (MySceneHost() != 0 && !suppressed && (kind == kSay || kind == kSceneSay || kind == kPetCommand))
        if (Actor* a = SceneActor(chat.actorSlot)) SetActorBubble(*a, chat.text, chat.colour);
    bool deathSentence = false;
    bool sameScene = chat.senderSceneHost == MySceneHost();
    switch (kind) {
        case kSceneAnnouncement:
            if (!sameScene) return;
            kind = kAnnouncement;
            break;
        case kSpellLearnt:
            if (!GetOption(kOptionNotifySpells)) return;
            kind = kAnnouncement;
            break;
        case kSceneSay:
        case kPetCommand:
            if (!sameScene) return;
            if (kind == kPetCommand) StorePetCommand(chat.heroSlot, chat.text);
            kind = kSay;
            break;
        case kDeathSentence:
            kind = kAnnouncement;
            deathSentence = true;
            break;
        default:
            break;
    }
    // The local player's own lines end here: SubmitChatInput put them in the log when they were
    // typed. Bubble and pet command have been dealt with by now.
    if (chat.heroSlot <= kLocalHeroSlot) return;
    if (!Heard(chat, *me, sender, kind)) return;
    if (kind == kAnnouncement) {
        // Announcements show even from suppressed senders: they are the game's own lines.
        PrintChatAndSceneLine(chat.text, chat.colour, 1);
        if (deathSentence) AppendDeathSentence(chat.text);
        return;
    }
    if (kind != kSay && kind != kChannel && kind != kAway) return;
    if (suppressed) return;
    if (kind == kChannel) {
        // Channel lines are sent with a leading apostrophe, which the private chat does not show.
        // The empty test is needed because substr(1) on an empty view throws.
        std::string_view after =
            chat.text.empty() ? std::string_view{} : std::string_view(chat.text).substr(1);
        AddPrivateChatLine(chat.sender, chat.channel, 0, after);
        // A line on another channel is kept in its private chat but stays out of the log.
        if (chat.channel != CurrentChannel()) return;
    }
    std::uint32_t colour = chat.colour;
    // A buddy's colour wins over the guild's; with neither, the line keeps the colour it came
    // with. Guild 0 means none and never matches.
    int relation = BuddyRelation(sender);
    if (relation > 0)
        colour = ChatColour(kBuddyChatColourBase + relation);
    else if (me->guildNumber != 0 && sender.guildNumber == me->guildNumber)
        colour = ChatColour(kGuildChatColourSlot);
    PrintChatFrom(&sender, chat.text, colour);
}

void OnWhisperReceived(std::uint32_t sender, int notice, std::uint32_t target, std::int32_t, std::int32_t,
                       std::string_view text) {
    int slot = FindHeroBySerNum(sender);
    const Hero* me = LocalHero();
    if (slot < 0 || !me || target != me->serial) return;
    if (GetOption(kOptionAutoOpenIm)) OpenPrivateChat(sender);
    // A notice can open the private chat but adds no text to it or to the log.
    if (notice != 0) return;
    AddPrivateChatLine(sender, 0, 1, text);
    PrintChatFrom(&HeroTable()[slot], "(whispers to you: " + std::string(text) + ")",
                  ChatColour(kWhisperTextSlot));
}

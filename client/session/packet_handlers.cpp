// The per-type table of the dispatcher and the handlers of greetings, names, chat and players.
#include "session/packet_handlers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "community/community_services.h"
#include "community/roster.h"
#include "core/app_state.h"
#include "core/frame_services.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "frontend/hero_skin.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/path.h"
#include "play/play_rules.h"
#include "play/scene/scene_actors.h"
#include "qfnet_exports.h"
#include "session/known_players.h"
#include "session/packet_scene.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "session/session_services.h"
#include "session/skin_transfer.h"
#include "sound/sound_services.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {

constexpr int kFirstClass = 1;
constexpr int kStateReturned = 4;
constexpr int kBuddyDunce = 3;
constexpr int kHaloValues = 9;
constexpr int kFollowSpread = 4096;
constexpr std::int32_t kSerialIdBit = 0x40000000;
constexpr std::size_t kPartyRemovedFrom = 16;
// The fields HandleFullState reads unconditionally add up to 84 characters. A longer payload also
// carries two more eight-digit values.
constexpr std::size_t kFullStateLong = 84;
// Those two values bring the payload to 100 characters and the last three fields to 120, so 110
// tells the two lengths apart.
constexpr std::size_t kFullStateLonger = 110;
constexpr int kMapFlagArena = 4;
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr int kIncarnationSoundId = 61;

std::uint32_t Me() {
    return PlayerSerial();
}

bool IHaveAName() {
    const Hero* local = LocalHero();
    return local && local->name[0] != 0;
}

// Gives null for a serial that has no slot, so callers must test the result before using it.
Hero* SlotOf(std::uint32_t serial) {
    int slot = FindHeroBySerNum(serial);
    return slot < 0 ? nullptr : &HeroTable()[slot];
}

std::string HeroName(const Hero* hero) {
    return hero ? std::string(FixedText(hero->name)) : std::string();
}

std::string IdText(std::uint32_t serial) {
    char text[24];
    // A positive serial without the marked bit is shown in decimal, so 123 gives "VESSA 123".
    // Others, such as 0 or 0x40000001, are shown as eight hexadecimal digits.
    if (std::int32_t(serial) >= 1 && (serial & kSerialIdBit) == 0)
        std::snprintf(text, sizeof text, "VESSA %d", int(serial));
    else
        std::snprintf(text, sizeof text, "%08X", unsigned(serial));
    return text;
}

std::string ArrivalTime() {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    platform::clock::LocalTime t = platform::clock::ToLocalTime(platform::clock::SecondsSince1970());
    char text[16];
    std::snprintf(text, sizeof text, "%s %02d:%02d", kDays[t.weekday % 7], t.hour, t.minute);
    return text;
}

// Reports a sender's arrival in the form its state calls for. The name is taken from the slot, so
// HandleName must store the new name and state before calling this. A muted sender is still traced
// and recorded; only the sound and the chat line are held back.
void Announce(const InPacket& p, Hero& h, int state) {
    std::string name = HeroName(&h);
    std::string when = ArrivalTime();
    std::string id = IdText(p.sender);
    // Each format chosen below must take three texts in the order name, time, id, because a single
    // snprintf call fills them all.
    const char* format = nullptr;
    const char* sound = nullptr;
    h.sceneLocked = 0;
    if (state == kHeroGhost) {
        format = "*%s walks the land as an apparition.* %s (%s)";
        sound = "haunt.wav";
    } else if (state == kStateReturned) {
        if (LocalHero() && LocalHero()->partyLeaderSerial == p.sender) JoinParty(0);
        format = "*%s has returned to the Morvane.* %s (%s)";
        sound = "gong.wav";
    } else {
        h.buddyKind = std::atoi(ReadSerNumInfo(p.sender, "buddyID").c_str());
        format = "*%s has incarnated into this world.* %s (%s)";
        WriteSerNumInfo(p.sender, "lastIncarnationName", name);
        WriteSerNumInfo(p.sender, "lastSeen",
                        platform::clock::CalendarText(platform::clock::SecondsSince1970()));
        MarkEncountered(p.sender);
    }
    char line[256];
    std::snprintf(line, sizeof line, format, name.c_str(), when.c_str(), id.c_str());
    TraceLog(kTraceDispatch, line);
    if (h.muted == 0) {
        // Only the ghost and returned cases name a sound file; an incarnation leaves this null and
        // plays the numbered sound.
        if (sound)
            PlaySoundByName(sound);
        else
            PlaySoundId(kIncarnationSoundId, kSoundOnce, 0);
        PrintChat(line, ChatColour(kSystemChatColourSlot));
    }
    InvalidateMiniMap();
}

}  // namespace

// Lets a peer's text through only if it can stand as a single path component, since HandleName
// builds a skin file path from one. A refused name comes back empty, which HandleName treats like
// a field that was not sent.
std::string SafePeerName(const std::string& name) {
    if (name.empty() || platform::path::IsSafeComponent(name)) return name;
    TraceLog(kTraceDispatch, ("Refused peer name: " + name).c_str());
    return {};
}

// Any one of four conditions is enough: the sender's own mute mark, a ghost while no seance is in
// progress, a dunce while dunces are muted, or a language rating that reaches the chosen level. A
// level of 0 turns the last one off.
bool IsSenderMuted(const Hero& h) {
    const Preferences& prefs = Prefs();
    return h.muted != 0 || (h.state == kHeroGhost && prefs.seanceInProgress == 0) ||
           (prefs.dunceMute != 0 && h.buddyKind == kBuddyDunce) ||
           (prefs.languageMuteLevel != 0 && h.languageRating >= prefs.languageMuteLevel);
}

bool HandleHello(const InPacket& p) {
    // analyzePacket does not filter out my own hello as it does my other packets, so it is ignored
    // here. The hero pointer is null for this type and must not be used.
    if (p.sender == Me()) return true;
    int phase = SessionPhase();
    if (phase > 1) {
        GreetPlayer(p.sender);
    } else if (p.sender < Me()) {
        // The lower serial keeps the choice of world. If 5 and 9 greet each other before either
        // has a world, 9 gives up choosing and restarts its wait, while 5 changes nothing.
        SessionStartFields& start = TheSessionStart();
        start.mayChooseWorld = false;
        start.helloWaitStart = platform::clock::TickCount();
        start.helloWaitExtra = kHelloWaitExtraMs;
    }
    return true;
}

// Reads the fields in wire order before checking them, because each read starts where the last one
// ended and a cut packet gives 0 or empty text for what is missing. A state or class of 0 and an
// empty name, skin or world leave the stored value alone; the remaining fields are overwritten.
bool HandleName(const InPacket& p) {
    Hero& h = *p.hero;
    // The letter holds the phase plus one, so 2 means the sender is in phase 1 or later and the
    // world is no longer mine to choose.
    if (p.senderState >= 2) TheSessionStart().mayChooseWorld = false;
    PacketReader r = Payload(p);
    int cls = r.SmallCode();
    int state = r.Letter();
    std::int32_t version = r.Hex8();
    std::int32_t minutes = r.Hex8();
    std::uint32_t host = std::uint32_t(r.Hex8());
    std::uint32_t leader = std::uint32_t(r.Hex8());
    std::string name = SafePeerName(r.Text(kNameFieldMax));
    std::string skin = SafePeerName(r.Text(kSkinFieldMax));
    std::string world = SafePeerName(r.Text(kWorldFieldMax));
    std::int32_t clock = r.Hex8();
    // Class 0 is a player still choosing a world: it has no class yet, and its packet names the world.
    if (cls < 0 || cls > kClassCount || state < 0 || state > kStateReturned) return true;
    const bool classKnown = cls >= kFirstClass;

    h.hostingStartTick = 0;
    bool stateChanged = false;
    if (state > 0) {
        stateChanged = h.state != state;
        h.state = state;
    }
    if (classKnown) h.classNumber = cls;
    h.sceneHostSerial = host;
    h.partyLeaderSerial = leader;
    // The sign of the minutes marks a player killer and the size is the time played: -90 is a
    // killer with 90 minutes. The 64-bit step is needed because the lowest 32-bit value has no
    // positive counterpart; it is stored as 2147483647.
    h.minutesPlayed = std::int32_t(std::min<std::int64_t>(std::llabs(std::int64_t(minutes)), INT32_MAX));
    h.playerKiller = minutes < 0 ? 1 : 0;
    h.lastIncarnationVersion = version;
    h.lastIncarnationTime2 = std::uint32_t(clock);
    bool nameChanged = false;
    if (!name.empty()) {
        // Case is ignored here, so a name that differs only in case is stored without being
        // announced as new.
        nameChanged = !EqualsIgnoreCase(FixedText(h.name), name);
        CopyFixedText(h.name, name);
    }
    // An early packet leaves the skin name empty, so a later packet makes analyzePacket ask for
    // the name again and the skin is handled then.
    if (!skin.empty() && !EqualsIgnoreCase(FixedText(h.skinName), skin) && !p.early) {
        // The old skin is released before its name is replaced. The new name is kept even when its
        // file is missing, which also stops further name requests.
        FreeHeroSkin(h);
        CopyFixedText(h.skinName, skin);
        if (!platform::fs::Exists("skins\\" + skin + ".bmp")) {
            h.skinMissing = 1;
            if (!ShouldDeferSkinRequest()) RequestSkin(p.sender, skin);
        }
    }
    // Repeated name packets stay quiet: only a new name or a new state is announced, and only when
    // this packet carries a name.
    if (!name.empty() && (nameChanged || stateChanged)) Announce(p, h, h.state);
    // The greeting that answered its hello came while its world was loading and was dropped
    // there: now in the world, it hears where we stand, or it would not see us until we move.
    if (stateChanged && h.state == kHeroPresent && !p.early && SessionPhase() >= kPhaseAnswers &&
        IHaveAName())
        GreetPlayer(p.sender);
    if (!world.empty() && CurrentWorldName().empty()) {
        char line[kWorldFieldMax * 2 + 32];
        std::snprintf(line, sizeof line, "Saw new world name: %s -> %s", CurrentWorldName().c_str(),
                      world.c_str());
        SetCurrentWorldName(world);
        TraceLog(kTraceDispatch, line);
    }
    UpdateRoster(kRosterRefreshRow, p.sender);
    return true;
}

bool HandleAskName(const InPacket& p) {
    PacketReader r = Payload(p);
    // The payload names the player being asked, so the others who receive the request stay silent.
    // An answer also needs a late enough phase and a name of my own to give.
    if (SessionPhase() >= kPhaseAnswers && IHaveAName() && std::uint32_t(r.Hex8()) == Me())
        GreetPlayer(p.sender);
    return true;
}

bool HandleBio(const InPacket& p) {
    PacketReader r = Payload(p);
    std::uint32_t to = std::uint32_t(r.Hex8());
    std::string text = r.Rest(kPacketTextMax);
    // A bio is kept only if it is addressed to me and long enough; otherwise it is dropped without
    // a reply.
    if (SessionPhase() >= kPhaseAnswers && IHaveAName() && to == Me() &&
        text.size() >= std::size_t(kBioMinChars))
        AddNewBio(p.sender, text);
    return true;
}

bool HandleAskBio(const InPacket& p) {
    PacketReader r = Payload(p);
    if (SessionPhase() >= kPhaseAnswers && IHaveAName() && std::uint32_t(r.Hex8()) == Me() && p.hero)
        SendPacket('B', std::int32_t(p.sender));
    return true;
}

bool HandleChat(const InPacket& p) {
    PacketReader r = Payload(p);
    ReceivedChat chat;
    chat.sender = p.sender;
    chat.heroSlot = p.slot;
    chat.kind = r.Letter();
    chat.colourSlot = r.Letter();
    chat.senderSceneHost = std::uint32_t(r.Hex8());
    chat.channel = r.Hex8();
    chat.text = r.Rest(kPacketTextMax);
    // The slot comes straight from the packet and must be in range before ChatColour is called
    // with it.
    if (chat.colourSlot < 0 || chat.colourSlot >= kChatColourSlots) return true;
    // A scene announcement counts only from the scene I am in.
    if (chat.kind == 10 && chat.senderSceneHost != MySceneHost()) return true;
    chat.colour = ChatColour(chat.colourSlot);
    if (MySceneHost() != 0) chat.actorSlot = FindSceneActor(p.sender);
    // A muted sender's chat is not dropped here; the mark travels with the message to
    // OnReceivedChat.
    chat.muted = IsSenderMuted(*p.hero);
    OnReceivedChat(chat);
    return true;
}

bool HandleHalo(const InPacket& p) {
    // A halo packet never overwrites the local hero's own counters and points.
    if (p.slot <= kLocalHeroSlot) return true;
    Hero& h = *p.hero;
    PacketReader r = Payload(p);
    h.languageCounters[0] = r.Hex8();
    h.languageCounters[1] = r.Hex8();
    h.haloPoints = r.Hex8();
    // Treats the hero as a row of four-byte words. Two counters, the points and the six words
    // after them make up the nine values, so those six fields must stay directly behind haloPoints
    // in Hero.
    constexpr int kHaloWord = offsetof(Hero, haloPoints) / 4;
    for (int i = 1; i < kHaloValues - 2; ++i) h.SetWord(kHaloWord + i, r.Hex8());
    RedrawPartyHalo();
    // The rating is worked out from the stored hero, so the language counters must be written
    // first.
    h.languageRating = GetLanguageRating(h);
    UpdateRoster(kRosterRefreshRow, p.sender);
    return true;
}

bool HandleGuild(const InPacket& p) {
    Hero& h = *p.hero;
    PacketReader r = Payload(p);
    h.guildNumber = r.Hex8();
    h.gaieaPosition = std::uint32_t(r.Hex8());
    // These four values are not used, but their 32 characters must be read to reach the guild
    // name.
    for (int i = 0; i < 4; ++i) r.Hex8();
    CopyFixedText(h.guildName, r.Text(kGuildNameMax));
    UpdateGuildRelations();
    RedrawGaieaWindow();
    RefreshRosterRow(p.sender);
    return true;
}

bool HandleMove(const InPacket& p) {
    PacketReader r = Payload(p);
    // Letter takes 'A' away and this puts it back, so the kind can be compared as a character. A
    // missing kind becomes 'A', which matches neither branch.
    char kind = char(r.Letter() + 'A');
    int map = r.Hex4();
    std::int32_t x = r.Hex8();
    std::int32_t y = r.Hex8();
    // Hex4 extends the sign, so FFFF arrives as -1 and is turned away here before it can be stored
    // or used as an index.
    if (map < 0 || map >= kMapCount) return true;
    Hero& h = *p.hero;
    Hero* local = LocalHero();
    bool fromLeader = local && local->partyLeaderSerial == p.sender;
    h.map = map;
    if (kind == 'M') {
        // Only a walk carries this fourth number. My own walk after the leader reuses it, so both
        // walks are given the same start.
        std::int32_t start = r.Hex8();
        WalkCharacterTo(p.slot, x, y, start);
        // A follower in a scene stays where it is; it catches up with the leader's next walk.
        if (fromLeader && !IsInScene()) {
            platform::GameRandom& rnd = platform::GameRand();
            // Each coordinate gets its own random offset of less than 4096, so followers do not
            // all head for the leader's exact spot.
            WalkCharacterTo(kLocalHeroSlot, x + rnd.Next() % kFollowSpread, y + rnd.Next() % kFollowSpread,
                            start);
        }
    } else if (kind == 'P') {
        SetCharacterPosition(p.slot, x, y);
        // A leader's map that this world does not have is not followed.
        if (fromLeader && local->map != map && SmallTables().maps[map].inUse) {
            local->map = map;
            TraceLog(kTraceSlots, "PlaceHero - following leader");
            LoadWorld(CurrentWorldName(), map, 0);
            // The leader's position is applied after LoadWorld, once the new map has been loaded.
            SetCharacterPosition(kLocalHeroSlot, x, y);
            TheMapTickFlags().arrivalArmed = true;
        }
    }
    return true;
}

bool HandleParty(const InPacket& p) {
    PacketReader r = Payload(p);
    std::uint32_t leader = std::uint32_t(r.Hex8());
    std::uint32_t left = std::uint32_t(r.Hex8());
    std::uint32_t removed = PayloadLength(p) > kPartyRemovedFrom ? std::uint32_t(r.Hex8()) : 0;
    Hero* local = LocalHero();
    if (std::int32_t(removed) > 0) {
        if (removed == Me() && local && local->partyLeaderSerial == p.sender) JoinParty(0);
        return true;
    }
    Hero& h = *p.hero;
    // If the named leader follows someone else, the sender joins that one instead: when C joins B
    // and B follows A, C is placed under A. A leader who follows the sender is excepted, since the
    // sender would otherwise end up following itself.
    if (Hero* lh = SlotOf(leader);
        lh && std::int32_t(lh->partyLeaderSerial) > 0 && lh->partyLeaderSerial != p.sender)
        leader = lh->partyLeaderSerial;
    // A leader follows nobody. This must come before the loop below: if B followed C and C now
    // joins B, the loop would otherwise make B its own leader.
    if (Hero* lh = SlotOf(leader)) lh->partyLeaderSerial = 0;
    std::string line;
    char text[128];
    if (std::int32_t(leader) > 0) {
        std::snprintf(text, sizeof text, "%s joins %s's party.", HeroName(&h).c_str(),
                      HeroName(SlotOf(leader)).c_str());
        line = text;
        h.partyLeaderSerial = leader;
    } else {
        h.partyLeaderSerial = 0;
        // A departure is announced only if the former leader has a slot and a name; the change
        // itself is made regardless.
        if (Hero* lh = SlotOf(left); lh && lh->name[0] != 0) {
            std::snprintf(text, sizeof text, "%s leaves %s's party.", HeroName(&h).c_str(),
                          HeroName(lh).c_str());
            line = text;
        }
    }
    Hero* slots = HeroTable();
    // Those who followed the sender move with it to the new leader, or lose their leader if it has
    // none. The loop starts at slot 0.
    for (int i = 0; i < kHeroSlots; ++i)
        if (slots[i].state > kHeroFree && slots[i].partyLeaderSerial == p.sender)
            slots[i].partyLeaderSerial = std::int32_t(leader) > 0 ? leader : 0;
    // A muted or ghostly sender changes parties without a chat line.
    if (!line.empty() && h.muted == 0 && h.state != kHeroGhost)
        PrintChatAndSceneLine(line, ChatColour(kSystemChatColourSlot));
    return true;
}

// Stores a sender's condition in two parts: abilities, equipment and flags every time, level and
// points only when bit 6 is clear. Everything up to the held item is read before the check, so a
// refused packet leaves the hero as it was.
bool HandleFullState(const InPacket& p) {
    Hero& h = *p.hero;
    PacketReader r = Payload(p);
    std::size_t len = PayloadLength(p);
    auto nonNeg = [](std::int32_t v) { return v < 0 ? 0 : v; };
    // This value is not used; reading it moves the position to the level.
    r.Hex8();
    std::int32_t level = r.Hex4(), attack = r.Hex4(), defence = r.Hex4();
    std::int32_t hp = r.Hex4(), maxHp = r.Hex4(), mp = r.Hex4(), maxMp = r.Hex4();
    std::int32_t xp = r.Hex8();
    std::int32_t ab[5];
    // The wire order differs from the order of the abilities array, so these five reads must not
    // be turned into a plain loop.
    ab[0] = r.Hex2();  // strength
    ab[2] = r.Hex2();  // stamina
    ab[3] = r.Hex2();  // agility
    ab[4] = r.Hex2();  // dexterity
    ab[1] = r.Hex2();  // wisdom
    std::int32_t magic = r.Hex2();
    std::int32_t flags = r.Hex2();
    std::uint32_t bless = std::uint32_t(r.Hex8());
    std::uint32_t curse = std::uint32_t(r.Hex8());
    std::int32_t cheater = r.Hex2();
    std::int32_t bits = r.Hex2();
    std::int32_t hand = r.Hex2();
    std::int32_t held = r.Hex4();
    if (level < 0 || level > kMaxLevel || held < 0 || held >= kItemCount) return true;
    for (int i = 0; i < 5; ++i) h.abilities[i] = nonNeg(ab[i]);
    h.magicRatio = nonNeg(magic);
    // A hand ratio of 0 stands for the rest of 100, so a magic ratio of 30 gives 70.
    h.handRatio = hand == 0 ? 100 - h.magicRatio : hand;
    h.flags = flags;
    h.attackTotal = nonNeg(attack);
    h.defenceTotal = nonNeg(defence);
    h.handInUse = held;
    // One byte carries several flags, with the title in two bits. For example 0x29 sets away, a
    // title variant of 1 and the scene lock, and leaves the others at 0.
    h.away = bits & 1;
    h.partyPreference = (bits >> 1) & 1;
    h.sendsNoSkins = (bits >> 2) & 1;
    h.titleVariant = (bits >> 3) & 3;
    h.sceneLocked = (bits >> 5) & 1;
    h.refusesModified = (bits >> 7) & 1;
    // Compared with the old serial before it is overwritten, so a blessing or curse repeated in
    // later packets is not reported again.
    bool newBless = bless == Me() && h.blessSerial != bless;
    bool newCurse = curse == Me() && h.curseSerial != curse;
    h.blessSerial = bless;
    h.curseSerial = curse;
    h.cheaterMark = cheater;
    if (len > kFullStateLong) {
        h.dispatcher635[0] = r.Hex8();
        SetRating(h, r.Hex8());
    }
    if (len > kFullStateLonger) {
        // A peer's minutes can exceed what seconds fit in 32 bits.
        std::int64_t seconds = std::int64_t(r.Hex8()) * kSecondsPerMinute;
        // Negative minutes become 0, and 40000000 minutes, or 2400000000 seconds, are stored as
        // 2147483647.
        h.secondsPlayed = std::int32_t(std::clamp<std::int64_t>(seconds, 0, INT32_MAX));
        h.birthTime = std::uint32_t(r.Hex8());
        h.creationVersion = r.Hex4();
    }
    if (h.state == kHeroGhost && h.muted == 0) {
        if (newBless) PrintChat("You have been blessed.", ChatColour(kSystemChatColourSlot));
        if (newCurse) PrintChat("You have been cursed.", ChatColour(kSystemChatColourSlot));
    }
    SyncHeroToActor(h, 2);
    // With bit 6 set the stored level, points and experience stay as they are, and only the first
    // of the two syncs has run.
    if (bits & 64) {
        RefreshRosterRow(p.sender);
        return true;
    }
    h.level = level;
    h.hitPoints = nonNeg(hp);
    h.maxHitPoints = nonNeg(maxHp);
    h.magicPoints = nonNeg(mp);
    h.maxMagicPoints = nonNeg(maxMp);
    h.experience = nonNeg(xp);
    SyncHeroToActor(h, 1);
    RefreshRosterRow(p.sender);
    return true;
}

bool HandleChallenge(const InPacket& p) {
    PacketReader r = Payload(p);
    std::uint32_t target = std::uint32_t(r.Hex8());
    std::int32_t b = r.Hex8(), c = r.Hex8(), d = r.Hex8();
    std::string text = r.Rest(kPacketTextMax);
    // The first eight digits name the player being challenged; a challenge to someone else, or to
    // serial 0, goes no further.
    if (target == 0 || target != Me()) return true;
    if (IdleLongerThan(kIdleChallengeSeconds)) return true;
    const PkRules& rules = ServerPkRules();
    bool arena = GetCurrentMapFlags(kMapFlagArena) != 0;
    if ((rules.noPK || rules.arenaPK) && !arena) return true;
    const Hero* local = LocalHero();
    if ((local && local->playerKiller != 0) || arena) OnPKChallenged(p.sender, b, c, d, text);
    return true;
}

namespace {

// Gives '0' a row of its own. By the time it runs, analyzePacket has already marked the sender as
// heard.
bool HandleNothing(const InPacket&) {
    return true;
}
bool HandleGoodBye(const InPacket& p) {
    PlayerLeft(p.sender, 0);
    return true;
}
bool HandleWhisper(const InPacket& p) {
    PacketReader r = Payload(p);
    int kind = r.Hex2();
    std::uint32_t target = std::uint32_t(r.Hex8());
    // Declared one after another, the reads run from left to right. Two reads inside one argument
    // list would have no fixed order and could swap the fields.
    std::int32_t c = r.Hex8(), d = r.Hex8();
    std::string text = r.Rest(kPacketTextMax);
    if (!IsSenderMuted(*p.hero)) OnWhisperReceived(p.sender, kind, target, c, d, text);
    return true;
}
bool HandleFile(const InPacket& p) {
    PacketReader r = Payload(p);
    int op = r.Hex2();
    std::int32_t b = r.Hex8(), c = r.Hex2(), d = r.Hex8();
    // Rest is the only read among the arguments, so it runs after the numbers above have been
    // taken off the line.
    OnFileTransferPacket(p.sender, op, b, c, d, r.Rest(kPacketTextMax));
    return true;
}
bool HandleSanction(const InPacket& p) {
    PacketReader r = Payload(p);
    std::int32_t a = r.Hex8(), b = r.Hex8(), c = r.Hex8(), d = r.Hex8();
    ApplySanction(p.sender, a, b, c, d, r.Rest(kPacketTextMax));
    return true;
}

using Handler = bool (*)(const InPacket&);
struct HandlerRow {
    char type;
    Handler handle;
};
// Types are case-sensitive, so 'S' and 's' are different packets, and each type appears once. Some
// types share a handler, as 'G' and 'T' do. Only the '1' row is called with a null hero; the
// others can count on a slot.
constexpr HandlerRow kHandlers[] = {
    {'0', HandleNothing},    {'1', HandleHello},        {'3', HandleName},        {'4', HandleAskName},
    {'5', HandleGoodBye},    {'A', HandleSceneAction},  {'B', HandleBio},         {'C', HandleChat},
    {'F', HandleSceneStart}, {'G', HandleGift},         {'H', HandleHalo},        {'I', HandleItemUse},
    {'J', HandleJoin},       {'K', HandlePet},          {'L', HandleLeave},       {'O', HandleButtons},
    {'R', HandleReward},     {'S', HandleBattleAction}, {'T', HandleGift},        {'U', HandleGuild},
    {'V', HandleMove},       {'W', HandleEffect},       {'X', HandleMoveInScene}, {'a', HandlePose},
    {'b', HandleAskBio},     {'c', HandleActorSays},    {'d', HandleTactics},     {'f', HandleSceneStop},
    {'g', HandleButtons},    {'k', HandleChallenge},    {'m', HandleActorState},  {'p', HandleParty},
    {'s', HandleFullState},  {'t', HandleHostMisc},     {'u', HandleHostMisc},    {'w', HandleWhisper},
    {'x', HandleFile},       {'y', HandleSanction},     {'z', HandleHostMisc},
};

}  // namespace

bool DispatchPacketType(const InPacket& p) {
    for (const HandlerRow& row : kHandlers)
        if (row.type == p.type) return row.handle(p);
    // analyzePacket ignores this result, so a type without a row has still been counted and has
    // still updated its sender's slot.
    return false;
}

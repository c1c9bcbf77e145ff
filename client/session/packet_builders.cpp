// The packet type table: one builder per type, writing its payload field by field.
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "community/community_services.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "play/pets/pet_pen.h"
#include "play/play_rules.h"
#include "session/packet_codec.h"
#include "session/packet_scene.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "session/session_services.h"
#include "session/skin_transfer.h"
#include "world/fixed_text.h"
#include "world/options.h"
#include "world/world_crc.h"
#include "world/world_state.h"

namespace {

constexpr int kKindSceneAnnouncement = 10;
// These negative values stand in the serial argument of Tactics and name a group instead of a
// player.
constexpr std::int32_t kTacticsSceneClients = -2;
constexpr std::int32_t kTacticsSceneHost = -1;
constexpr std::int32_t kItemKindMask = 0xFFF;
// Level and mode share one field, the level in the low 12 bits and the mode in the 4 above: level
// 50 with mode 2 gives 0x2032.
constexpr std::int32_t kLevelBits = 0xFFF;
constexpr int kModeShift = 12;
constexpr int kModeMask = 0xF;
// The mark travels in a two-digit hex field, which ends at 255.
constexpr std::int32_t kMaxCarriedCheaterMark = 0xFF;
// A caller's operation 1 goes out as 6, the same numbers as kXferAsk and kXferAsk2.
constexpr int kFileOfferOperation = 1;
constexpr int kFileOfferSent = 6;
constexpr int kOptionStatusBit = 29;
constexpr int kTitleVariantMask = 3;
constexpr int kHaloValuesAfterPoints = 6;
// The equipped slots a joiner shows its host.
constexpr int kJoinEquipSlots[] = {0, 1, 10, 11, 12, 13};

using Builder = bool (*)(const PacketArgs&, BuiltPacket&);

// Builders use this without a null test because BuildPacket refuses every type while there is no
// local hero.
Hero& Me() {
    return *LocalHero();
}

std::string Fixed(const char* text, std::size_t size) {
    return std::string(FixedText(text, size));
}

// What of a text still fits the payload limit after the fields before it.
std::string_view CutToFit(std::string_view text, const std::string& line) {
    // The line already begins with the header, which does not count as payload. With 10 payload
    // characters written, the room is kMaxPayloadChars - 10; a full line gives an empty text. Call
    // it only after the fields before the text are in place.
    std::size_t used = line.size() > kPacketHeaderLength ? line.size() - kPacketHeaderLength : 0;
    std::size_t room = kMaxPayloadChars > used ? kMaxPayloadChars - used : 0;
    return text.substr(0, std::min(text.size(), room));
}

// Builders that call neither this nor ToOne leave the audience as BuiltPacket sets it by default.
void ToScene(BuiltPacket& p) {
    p.audience = PacketAudience::kMyScene;
}
void ToOne(BuiltPacket& p, std::int32_t target, bool oneToOne) {
    p.audience = PacketAudience::kOnePlayer;
    p.target = target;
    p.oneToOne = oneToOne;
}

bool KeepAlive(const PacketArgs&, BuiltPacket& p) {
    // The payload stays empty; the call is only queued in p.calls here.
    p.calls.push_back({kKepHeartbeat, std::int32_t(PlayerSerial())});
    return true;
}

// Building this packet has lasting effects: it stamps the start of the hello wait that the network
// pump measures, drops any extra wait left from an earlier hello, and settles whether this client
// may choose the world. Build it only when it is really to be sent.
bool Hello(const PacketArgs&, BuiltPacket& p) {
    std::uint32_t now = platform::clock::TickCount();
    SetLastHelloTick(now);
    SessionStartFields& start = TheSessionStart();
    start.helloWaitStart = now;
    start.helloWaitExtra = 0;
    std::string world = ServerRuleWorld();
    // A world named by the server rules becomes the current one at once, and this client then has
    // no choice to make.
    if (!world.empty()) SetCurrentWorldName(world);
    start.mayChooseWorld = world.empty();
    p.calls.push_back({kKepSetGroup, std::int32_t(PlayerSerial())});
    return true;
}

bool MyName(const PacketArgs&, BuiltPacket& p) {
    Hero& h = Me();
    std::string& s = p.line;
    s += EncodeSmallChar(h.classNumber);
    AppendLetter(s, h.state);
    AppendHex8(s, kProgramVersion);
    // The sign carries the player-killer mark, so the value must never be 0: 90 minutes go out as
    // -90 for a marked player, and a fresh one still sends -1.
    std::int32_t minutes = std::max(1, PlayerMinutesPlayed());
    if (h.playerKiller != 0 && !IsPkFlagOverride()) minutes = -minutes;
    AppendHex8(s, minutes);
    AppendHex8(s, std::int32_t(h.sceneHostSerial));
    AppendHex8(s, std::int32_t(h.partyLeaderSerial));
    AppendNameField(s, Fixed(h.name, sizeof h.name));
    AppendNameField(s, Fixed(h.skinName, sizeof h.skinName));
    AppendNameField(s, CurrentWorldName());
    AppendHex8(s, std::int32_t(platform::clock::SecondsSince1970()));
    return true;
}

bool AskName(const PacketArgs& a, BuiltPacket& p) {
    AppendHex8(p.line, a.a);
    ToOne(p, a.a, true);
    return true;
}

// Serves '5' and 'f', whose type letter and header say everything.
bool NoPayload(const PacketArgs&, BuiltPacket&) {
    return true;
}

// The first argument picks the operation and becomes the first payload letter; in operations 1 to
// 5 the second is an actor slot. Returning false drops the packet, even though part of the line is
// already written.
bool SceneAction(const PacketArgs& a, BuiltPacket& p) {
    ToScene(p);
    std::string& s = p.line;
    AppendLetter(s, a.a);
    Actor* actor = SceneActor(a.b);
    switch (a.a) {
        case 0:
            // Starting a round also restarts the sender's own round clock. This operation needs no
            // actor, and without a scene the packet still goes out.
            if (SceneBlock* scene = PacketScene()) scene->roundStartTick = platform::clock::TickCount();
            return true;
        case 1:
            if (!actor) return false;
            AppendHex4(s, a.b);
            AppendHex4(s, actor->action);
            AppendHex4(s, actor->actionTarget);
            AppendHex4(s, actor->actionDetail);
            AppendHex4(s, a.c);
            return true;
        case 2:
            if (!actor) return false;
            AppendHex4(s, a.b);
            AppendHex4(s, a.c);
            AppendHex4(s, actor->hitPoints);
            AppendHex4(s, actor->maxHitPoints);
            AppendHex4(s, actor->magicPoints);
            AppendHex4(s, actor->maxMagicPoints);
            AppendHex4(s, a.d);
            AppendHex8(s, a.number);
            // The free text comes last and takes whatever room the fixed fields have left.
            s += CutToFit(a.extra, s);
            // The sender's own status row is refreshed as part of the build.
            UpdateActorStatusRow(a.b);
            if (std::uint32_t(actor->serial) == PlayerSerial()) {
                // Hit points live both in the actor and in the hero record. Join and FullState
                // send the hero's, so they are copied over here to keep later packets in step with
                // the scene.
                Me().hitPoints = actor->hitPoints;
                Me().maxHitPoints = actor->maxHitPoints;
            }
            return true;
        case 3:
            if (!actor) return false;
            // The kill is recorded on the sender's side here, so building the same packet twice
            // would record it twice.
            RecordKill(a.b, a.c, a.d);
            AppendHex4(s, a.b);
            AppendHex8(s, a.c);
            AppendHex4(s, a.d);
            return true;
        // Both operations send only the slot; the letter in front tells them apart.
        case 4:
        case 5:
            if (!actor) return false;
            AppendHex4(s, a.b);
            return true;
        default:
            return false;
    }
}

bool MyBio(const PacketArgs& a, BuiltPacket& p) {
    AppendHex8(p.line, a.a);
    // A bio that is too long loses its end, so its last "key=value" piece may arrive shortened.
    p.line += CutToFit(BuildMyBioString(), p.line);
    ToOne(p, a.a, true);
    return true;
}

bool Chat(const PacketArgs& a, BuiltPacket& p) {
    // False means no packet at all, so a gagged player's text goes nowhere. Whisper has the same
    // test.
    if (IsClientGagged()) return false;
    std::string& s = p.line;
    AppendLetter(s, a.a);
    AppendLetter(s, a.b);
    AppendHex8(s, std::int32_t(MySceneHost()));
    AppendHex8(s, a.c);
    s += CutToFit(a.text, s);
    // Only this kind is held to the sender's scene; other kinds keep the default audience.
    if (a.a == kKindSceneAnnouncement) ToScene(p);
    return true;
}

bool StartHosting(const PacketArgs& a, BuiltPacket& p) {
    AppendHex4(p.line, Me().hostedScene);
    AppendHex4(p.line, a.a);
    AppendHex8(p.line, std::int32_t(WorldCrc()));
    AppendHex4(p.line, Prefs().avoidModifiedQuestFiles);
    return true;
}

// Serves both 'G' and 'T', which differ only in the header's type letter. The text must leave room
// for the number after it, or BuildPacket refuses the line.
bool GiftOrTake(const PacketArgs& a, BuiltPacket& p) {
    ToScene(p);
    AppendNameField(p.line, CutToFit(a.text, p.line));
    AppendHex8(p.line, a.a);
    return true;
}

bool Halo(const PacketArgs&, BuiltPacket& p) {
    Hero& h = Me();
    AppendHex8(p.line, h.languageCounters[0]);
    AppendHex8(p.line, h.languageCounters[1]);
    AppendHex8(p.line, h.haloPoints);
    // The offset divided by 4 gives the index of haloPoints among the hero's 32-bit words, and the
    // loop sends the six words right behind it. Moving or inserting fields there in Hero changes
    // what this packet carries.
    constexpr int kHaloWord = offsetof(Hero, haloPoints) / 4;
    for (int i = 1; i <= kHaloValuesAfterPoints; ++i) AppendHex8(p.line, h.Word(kHaloWord + i));
    return true;
}

const Actor* MyActor() {
    return SceneActor(FindSceneActor(PlayerSerial()));
}

// Detail goes before target here, the reverse of operation 1 in SceneAction.
bool ItemUse(const PacketArgs& a, BuiltPacket& p) {
    const Actor* me = MyActor();
    if (!me) return false;
    AppendHex4(p.line, me->actionDetail);
    AppendHex4(p.line, me->actionTarget);
    // Keeps the low 12 bits of the item: 0x3005 is sent as 0x005.
    AppendHex4(p.line, a.a & kItemKindMask);
    return true;
}

void AppendAbilities(std::string& s, const std::int32_t* ab, std::int32_t magicRatio) {
    // Records hold strength, wisdom, stamina, agility, dexterity; the wire order differs.
    AppendHex2(s, ab[0]);
    // From here the order is stamina, agility, dexterity, wisdom: a record of 10, 11, 12, 13, 14
    // is sent as 10, 12, 13, 14, 11, followed by the magic ratio.
    AppendHex2(s, ab[2]);
    AppendHex2(s, ab[3]);
    AppendHex2(s, ab[4]);
    AppendHex2(s, ab[1]);
    AppendHex2(s, magicRatio);
}

// Shared by Join and FullState, so a change here alters the layout of both 'J' and 's'.
void AppendPoints(std::string& s, const Hero& h) {
    AppendHex4(s, h.level);
    AppendHex4(s, h.attackTotal);
    AppendHex4(s, h.defenceTotal);
    AppendHex4(s, h.hitPoints);
    AppendHex4(s, h.maxHitPoints);
    AppendHex4(s, h.magicPoints);
    AppendHex4(s, h.maxMagicPoints);
    AppendHex8(s, h.experience);
    AppendAbilities(s, h.abilities, h.magicRatio);
}

bool Join(const PacketArgs& a, BuiltPacket& p) {
    const Hero& h = Me();
    std::string& s = p.line;
    AppendHex8(s, a.a);
    AppendPoints(s, h);
    AppendHex2(s, h.handInUse);
    AppendHex2(s, h.handRatio);
    AppendHex4(s, h.handInUse);
    // Sent without slot numbers, so the reader must know the order of kJoinEquipSlots.
    for (int slot : kJoinEquipSlots) AppendHex4(s, h.equipped[slot]);
    // The key is the same value that opens the payload; LeaveScene queues the call that clears it.
    p.calls.push_back({kKepSetKey, a.a});
    return true;
}

bool Pet(const PacketArgs& a, BuiltPacket& p) {
    // The record comes through the arguments and may be missing, which refuses the packet.
    if (a.pet == nullptr) return false;
    const PetRecord& pet = *a.pet;
    // Only operation 0 is refused for an untameable pet; other operations go through.
    if (a.a == 0 && IsPetUntameable(pet)) return false;
    // The abilities further down follow their own wire order, with wisdom third and dexterity
    // before agility, so AppendAbilities cannot be used for them.
    std::string& s = p.line;
    AppendHex2(s, a.a);
    AppendHex4(s, pet.monster);
    for (std::int32_t v : {pet.level, pet.hitPoints, pet.maxHitPoints, pet.magicPoints, pet.maxMagicPoints,
                           pet.attack, pet.defense})
        AppendHex4(s, v);
    AppendHex8(s, pet.experience);
    // strength, stamina, wisdom, dexterity, agility
    for (int i : {0, 2, 1, 4, 3}) AppendHex2(s, pet.abilities[i]);
    AppendHex8(s, pet.reservedWord);
    // With no scene host the packet keeps the default audience instead of being aimed at serial 0.
    if (std::uint32_t host = MySceneHost(); host != 0) ToOne(p, std::int32_t(host), false);
    return true;
}

bool LeaveScene(const PacketArgs& a, BuiltPacket& p) {
    AppendHex8(p.line, a.a);
    // A party member keeps the key, since Party sets it to the leader's serial; only a player
    // without a leader clears it.
    if (Me().partyLeaderSerial == 0) p.calls.push_back({kKepClearKey, 0});
    return true;
}

bool WalkTarget(const PacketArgs& a, BuiltPacket& p) {
    const Hero& h = Me();
    // The packet is asked for as 'M' but travels as type 'V' with 'M' as its first payload letter.
    // The header must already be in the line for this overwrite. Position does the same with 'P',
    // while statType keeps the letter asked for.
    p.line[kPacketTypeIndex] = 'V';
    p.line += 'M';
    AppendHex4(p.line, h.map);
    AppendHex8(p.line, h.walkTarget[0]);
    AppendHex8(p.line, h.walkTarget[1]);
    AppendHex8(p.line, a.a);
    return true;
}

bool Position(const PacketArgs&, BuiltPacket& p) {
    const Hero& h = Me();
    p.line[kPacketTypeIndex] = 'V';
    p.line += 'P';
    AppendHex4(p.line, h.map);
    // The present position, where WalkTarget sends the place being walked to.
    AppendHex8(p.line, h.x);
    AppendHex8(p.line, h.y);
    return true;
}

// Serves both 'O' and 'g'.
bool SceneText(const PacketArgs& a, BuiltPacket& p) {
    ToScene(p);
    p.line += CutToFit(a.text, p.line);
    return true;
}

bool Reward(const PacketArgs& a, BuiltPacket& p) {
    AppendHex4(p.line, a.a);
    AppendHex4(p.line, a.b);
    AppendHex4(p.line, a.c);
    SceneBlock* scene = PacketScene();
    // Without a scene the share is sent as 0, so the field is still there for the reader.
    AppendHex8(p.line, scene ? scene->totalShare : 0);
    return true;
}

// Takes everything from the local player's actor and ignores the arguments, so the actor must hold
// the chosen action before this is built.
bool BattleAction(const PacketArgs&, BuiltPacket& p) {
    const Actor* me = MyActor();
    if (!me) return false;
    AppendHex4(p.line, me->action);
    AppendHex4(p.line, me->actionTarget);
    AppendHex8(p.line, me->actionExtras[0]);
    AppendHex4(p.line, me->actionExtras[1]);
    return true;
}

bool GuildInfo(const PacketArgs& a, BuiltPacket& p) {
    const Hero& h = Me();
    std::string& s = p.line;
    AppendHex8(s, h.guildNumber);
    AppendHex8(s, Prefs().worldLocation);
    for (std::int32_t v : {a.a, a.b, a.c, a.d}) AppendHex8(s, v);
    AppendNameField(s, Fixed(h.guildName, sizeof h.guildName));
    // Each cut is measured when its field is added: the text gets what the guild name leaves, and
    // the extra part gets what the text leaves, possibly nothing.
    AppendNameField(s, CutToFit(a.text, s));
    s += CutToFit(a.extra, s);
    return true;
}

bool Effect(const PacketArgs& a, BuiltPacket& p) {
    ToScene(p);
    AppendHex4(p.line, a.a);
    p.line += CutToFit(a.text, p.line);
    return true;
}

bool MoveInScene(const PacketArgs& a, BuiltPacket& p) {
    AppendHex8(p.line, a.a);
    AppendHex4(p.line, a.b);
    AppendHex4(p.line, a.c);
    ToOne(p, a.a, false);
    return true;
}

bool Pose(const PacketArgs& a, BuiltPacket& p) {
    ToScene(p);
    // The second argument is written before the first; the reader relies on that order.
    for (std::int32_t v : {a.b, a.a, a.c, a.d}) AppendHex4(p.line, v);
    p.line += CutToFit(a.text, p.line);
    return true;
}

bool AskBio(const PacketArgs& a, BuiltPacket& p) {
    AppendHex8(p.line, a.a);
    ToOne(p, a.a, true);
    return true;
}

bool ActorSays(const PacketArgs& a, BuiltPacket& p) {
    ToScene(p);
    AppendLetter(p.line, a.a);
    AppendHex8(p.line, a.b);
    p.line += CutToFit(a.text, p.line);
    return true;
}

bool Tactics(const PacketArgs& a, BuiltPacket& p) {
    for (std::int32_t v : {a.a, a.b, a.c, a.d}) AppendHex8(p.line, v);
    AppendNameField(p.line, CutToFit(a.text, p.line));
    p.line += CutToFit(a.extra, p.line);
    // The second argument chooses the audience: -2 the scene, -1 its host, any other non-zero
    // value the player with that serial. 0 keeps the default audience. The raw value is also sent
    // in the payload.
    if (a.b == kTacticsSceneClients)
        ToScene(p);
    else if (a.b == kTacticsSceneHost)
        ToOne(p, std::int32_t(MySceneHost()), false);
    else if (a.b != 0)
        ToOne(p, a.b, false);
    return true;
}

bool Challenge(const PacketArgs& a, BuiltPacket& p) {
    for (std::int32_t v : {a.a, a.b, a.c, a.d}) AppendHex8(p.line, v);
    p.line += CutToFit(a.text, p.line);
    // The first argument is both the first payload field and the serial the packet goes to.
    ToOne(p, a.a, false);
    return true;
}

// Writes one actor as a run of fields without labels, so adding, dropping or widening one shifts
// everything behind it for the reader.
void AppendActorState(std::string& s, int slot, const Actor& x) {
    AppendLetter(s, slot);
    AppendLetter(s, x.state);
    AppendHex4(s, x.destX);
    AppendHex4(s, x.destY);
    AppendHex8(s, x.serial);
    AppendHex4(s, (x.level & kLevelBits) | ((x.mode & kModeMask) << kModeShift));
    for (std::int32_t v : {x.attack, x.defence, x.hitPoints, x.maxHitPoints, x.magicPoints, x.maxMagicPoints})
        AppendHex4(s, v);
    AppendAbilities(s, x.abilities, x.magicRatio);
    AppendHex2(s, x.scale);
    AppendLetter(s, x.titleVariant);
    // Bit 0 is noCredit, bit 1 scriptBubble, bit 2 says the actor stands on its destination, bit 3
    // is the team, and transparency fills bits 4 to 11. An actor at rest with noCredit and
    // transparency 0x80 gives 1 + 4 + 0x800 = 0x805.
    std::int32_t flags = (x.noCredit ? 1 : 0) | (x.scriptBubble ? 2 : 0) |
                         (x.x == x.destX && x.y == x.destY ? 4 : 0) | (x.team ? 8 : 0) |
                         ((x.transparency & 0xFF) << 4);
    AppendHex4(s, flags);
    AppendHex4(s, x.percentA);
    AppendNameField(s, Fixed(x.skinName, sizeof x.skinName));
    AppendNameField(s, Fixed(x.name, sizeof x.name));
    AppendHex8(s, x.gold);
    AppendHex2(s, x.handRatio);
    AppendHex4(s, x.monsterId);
    AppendHex8(s, x.ownerSerial);
    AppendHex2(s, x.element);
    AppendHex2(s, x.spawnMode);
}

bool ActorState(const PacketArgs& a, BuiltPacket& p) {
    const Actor* actor = SceneActor(a.a);
    // An empty slot sends nothing and leaves no trace entry either.
    if (!actor) return false;
    ToScene(p);
    AppendActorState(p.line, a.a, *actor);
    TraceSceneActor(a.a, *actor);
    return true;
}

bool Party(const PacketArgs& a, BuiltPacket& p) {
    std::uint32_t leader = Me().partyLeaderSerial;
    for (std::int32_t v : {std::int32_t(leader), a.a, a.b, a.c}) AppendHex8(p.line, v);
    // The leader's serial serves as the party's key. A player without a leader still sends the
    // packet, with 0 in front, but sets no key.
    if (leader != 0) p.calls.push_back({kKepSetKey, std::int32_t(leader)});
    return true;
}

bool FullState(const PacketArgs& a, BuiltPacket& p) {
    Hero& h = Me();
    // Stored in the hero first, so the record and the away bit packed below agree.
    h.away = IsLocalPlayerAfk() ? 1 : 0;
    std::string& s = p.line;
    AppendHex8(s, std::int32_t(h.sceneHostSerial));
    AppendPoints(s, h);
    AppendHex2(s, h.flags);
    AppendHex8(s, std::int32_t(h.blessSerial));
    AppendHex8(s, std::int32_t(h.curseSerial));
    // Values outside the field are pinned to its ends: 300 is sent as 255 and -1 as 0.
    AppendHex2(s, std::clamp(h.cheaterMark, 0, kMaxCarriedCheaterMark));
    // Eight bits in two hex digits, with the title variant in bits 3 and 4. Bit 2 is inverted: it
    // is set when skins are not sent. Away, skins sent, variant 2 and a locked scene give 1 + 16 +
    // 32 = 0x31. Another flag would need a wider field.
    std::int32_t bits = (h.away ? 1 : 0) | (Prefs().lockParty ? 2 : 0) | (Prefs().sendSkins ? 0 : 4) |
                        ((h.titleVariant & kTitleVariantMask) << 3) | (h.sceneLocked ? 32 : 0) |
                        (a.a ? 64 : 0) | (GetOption(kOptionStatusBit) ? 128 : 0);
    AppendHex2(s, bits);
    AppendHex2(s, h.handRatio);
    AppendHex4(s, h.handInUse);
    AppendHex8(s, h.dispatcher635[0]);
    AppendHex8(s, GetRating(h));
    // Whole minutes, rounded down: 3,599 seconds count as 59.
    AppendHex8(s, h.secondsPlayed / 60);
    AppendHex8(s, std::int32_t(h.birthTime));
    AppendHex4(s, h.creationVersion);
    return true;
}

bool Theme(const PacketArgs& a, BuiltPacket& p) {
    ToScene(p);
    AppendHex4(p.line, a.a);
    return true;
}

bool Midi(const PacketArgs& a, BuiltPacket& p) {
    ToScene(p);
    // The number follows the text, so the text has to leave room for it within the payload limit.
    AppendNameField(p.line, CutToFit(a.text, p.line));
    AppendHex4(p.line, a.a);
    return true;
}

bool Whisper(const PacketArgs& a, BuiltPacket& p) {
    if (IsClientGagged()) return false;
    AppendHex2(p.line, a.a);
    for (std::int32_t v : {a.b, a.c, a.d}) AppendHex8(p.line, v);
    p.line += CutToFit(a.text, p.line);
    // The receiver's serial is the second argument and also travels in the payload.
    ToOne(p, a.b, true);
    return true;
}

// "address,port" with a non-zero port.
bool ParseDatagramAddress(std::string_view extra, std::string& address, int& port) {
    std::size_t comma = extra.find(',');
    if (comma == std::string_view::npos) return false;
    address = std::string(extra.substr(0, comma));
    std::string_view digits = extra.substr(comma + 1);
    port = 0;
    // A port that does not start with a number, or is too large for an int, sets ec and gives
    // false. The outputs may have changed by then, so use them only after true.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    return ec == std::errc() && port != 0 && !address.empty();
}

bool FileTransfer(const PacketArgs& a, BuiltPacket& p) {
    std::string address;
    int port = 0;
    // An offer always takes the line below, because it carries this side's own socket address and
    // port. Other operations go as a datagram when the file socket is open and the extra text
    // names an address; failing either, they fall back to the line.
    if (a.a != kFileOfferOperation && IsFileSocketOpen() && ParseDatagramAddress(a.extra, address, port)) {
        char head[40];
        // A datagram has no packet header, so the sender's serial goes in front. The masks hold
        // the two-digit fields to two digits, making 28 characters that fit in head with the
        // closing null.
        std::snprintf(head, sizeof head, "%08X%02X%08X%02X%08X", PlayerSerial(), unsigned(a.a) & 0xFFu,
                      unsigned(a.b), unsigned(a.c) & 0xFFu, unsigned(a.d));
        std::string datagram = head + std::string(a.text.substr(0, kMaxPayloadChars));
        // Sent right here during the build; datagramSent tells the caller that the data has
        // already gone.
        UdpSendTo(address, port, datagram);
        FileTransferBytes() += std::uint32_t(datagram.size());
        p.datagramSent = true;
        return true;
    }
    std::string& s = p.line;
    AppendHex2(s, a.a == kFileOfferOperation ? kFileOfferSent : a.a);
    AppendHex8(s, a.b);
    AppendHex2(s, a.c);
    AppendHex8(s, a.d);
    if (a.a == kFileOfferOperation) {
        AppendNameField(s, a.text);
        AppendNameField(s, FileSocketAddress());
        s += std::to_string(FileSocketPort());
    } else {
        // Added uncut, unlike the texts of other builders: a block that is too long makes
        // BuildPacket refuse the line instead of arriving shortened.
        s += a.text;
    }
    // Counts the payload only, whereas the datagram path counts its 28-character head as well.
    FileTransferBytes() += std::uint32_t(s.size() - kPacketHeaderLength);
    ToOne(p, a.b, true);
    return true;
}

bool Sanction(const PacketArgs& a, BuiltPacket& p) {
    for (std::int32_t v : {a.a, a.b, a.c, a.d}) AppendHex8(p.line, v);
    p.line += CutToFit(a.text, p.line);
    // Goes to the player named by the first argument, which also opens the payload.
    ToOne(p, a.a, true);
    return true;
}

bool PartyConditions(const PacketArgs& a, BuiltPacket& p) {
    ToScene(p);
    AppendNameField(p.line, CutToFit(a.text, p.line));
    AppendHex4(p.line, a.a);
    return true;
}

struct TypeRow {
    char type;
    Builder build;
};

// BuildPacket searches this by letter and takes the first match, so a letter needs just one row,
// and one without a row cannot be sent. Upper and lower case are different types.
constexpr TypeRow kTypeRows[] = {
    {'0', KeepAlive},   {'1', Hello},      {'3', MyName},       {'4', AskName},      {'5', NoPayload},
    {'A', SceneAction}, {'B', MyBio},      {'C', Chat},         {'F', StartHosting}, {'G', GiftOrTake},
    {'H', Halo},        {'I', ItemUse},    {'J', Join},         {'K', Pet},          {'L', LeaveScene},
    {'M', WalkTarget},  {'O', SceneText},  {'P', Position},     {'R', Reward},       {'S', BattleAction},
    {'T', GiftOrTake},  {'U', GuildInfo},  {'W', Effect},       {'X', MoveInScene},  {'a', Pose},
    {'b', AskBio},      {'c', ActorSays},  {'d', Tactics},      {'f', NoPayload},    {'g', SceneText},
    {'k', Challenge},   {'m', ActorState}, {'p', Party},        {'s', FullState},    {'t', Theme},
    {'u', Midi},        {'w', Whisper},    {'x', FileTransfer}, {'y', Sanction},     {'z', PartyConditions},
};

}  // namespace

// Checks the type and the local hero, writes the header, lets the type's builder add its payload,
// then checks the length. After false, out may hold a half-written line and must not be used; side
// effects of the builder remain.
bool BuildPacket(char type, const PacketArgs& args, BuiltPacket& out) {
    out = BuiltPacket{};
    if (type < kFirstPacketType || type > kLastPacketType || LocalHero() == nullptr) return false;
    const TypeRow* row = std::find_if(std::begin(kTypeRows), std::end(kTypeRows),
                                      [type](const TypeRow& r) { return r.type == type; });
    if (row == std::end(kTypeRows)) return false;
    // The header must come first: CutToFit subtracts its length, and WalkTarget and Position
    // overwrite its type letter.
    out.line = PacketHeader(type, PlayerSerial(), ThePeerSession().phase);
    out.statType = type;
    if (!row->build(args, out)) return false;
    // The last guard for builders that add text uncut or put fields after a cut text. A payload of
    // exactly kMaxPayloadChars still passes.
    return out.datagramSent || out.line.size() - kPacketHeaderLength <= kMaxPayloadChars;
}

/*
 * Settles what a death in a fight brings about and runs the scene's timers. KillActor is the
 * centre: a monster's death feeds the gold and experience pools and may award trophies, while the
 * local player's death goes through DeathPenalty if the activity flag is set. The pools and that
 * flag are single shared objects, reached by reference, and stay as they are until someone writes
 * them. The timers live in the scene session; SetSceneTimer arms them and PollSceneTimers must be
 * called regularly for their events to run.
 */
#include "play/combat/fight_deaths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/types.h"
#include "play/combat/battle_logs.h"
#include "play/combat/battle_rewards.h"
#include "play/combat/conditions.h"
#include "play/combat/progression.h"
#include "play/items/equipment_rules.h"
#include "play/items/trophy_bag.h"
#include "play/play_rules.h"
#include "play/scene/battle_log.h"
#include "play/scene_block.h"
#include "play/script/missions.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "world/game_tables.h"
#include "world/game_text.h"
#include "world/quest_parsers.h"

namespace {

constexpr std::size_t kLineBytes = 300;
constexpr int kLevelLossMessage = 81;
constexpr int kFindShareAbove = 10;  // percent
constexpr platform::Colour kDeathColour = platform::Rgb(255, 120, 120);
constexpr std::array<SceneTimer, kSceneTimers> kNoTimers{};

// Each phrase is joined straight onto the victim's name, so it brings its own leading space, comma
// or 's. An array slot without text would be a null pointer and break DeathSentence, so
// kDeathPhraseCount must match the list.
constexpr const char* kDeathPhrases[kDeathPhraseCount] = {
    " has been killed by",
    " died at the hands of",
    " was returned to the ether by",
    " was de-skinned by",
    " was killed by",
    " was taught about the afterlife by",
    " bought the farm under the tutelage of",
    " was lored in mortality by",
    " learned humility in battle with",
    " was taught a grave lesson by",
    "'s daisies were pushed by",
    " met his or her maker,",
    " needs a rez, thanks to",
    " is dead, thanks to",
    " is counting his remaining PP, and cursing",
    " mourns the loss of his XP, blaming",
    "'s mortal coil was unwound by",
    " was bested in combat by",
    " was slaughtered by",
    " was destroyed by",
    " was slain by",
    " was decimated by",
    " was exterminated by",
    " was dispatched by",
    " was euthanized by",
    " was butchered by",
    " was massacred by",
    " was assassinated by",
    " was lynched by",
    " was immolated by",
    " basked in the fiery radiance of",
    " laments his loss to",
    " sacrificed his honor to",
    " was gibbeted by",
    " was hoist on the petard of",
    " was murdered by",
    " was finished by",
    " was done in by",
    " was put to the sword by",
    " was liquidated by",
    " was pithed by",
    " was put to death by",
    " was devitalized by",
    "'s blood was shed by",
    " was done away with by",
    "'s suffering was ended by",
    " was smote by",
    " was struck down by",
    " was cut down by",
    "'s life was taken by",
    " was bumped off by",
    " was sacrificed to the gods by",
    " was decapitated by",
    " was strangled by",
    " was garrotted by",
    " was choked by",
    " was throttled by",
    " was smothered by",
    " was suffocated by",
    " was stifled by",
    " was asphyxiated by",
    " fell victim to",
    " was martyred by",
    " was impaled by",
    " was tormented to death by",
    " was grilled by",
    "'s vessa was vented by",
    " is extinct, thanks to",
    " is deceased, owing to",
    "'s last breath was taken by",
    "'s dirge was played by",
    "'s elegy was read by",
    "'s obituary was written by",
    "'s death notice was signed by",
    "'s ashes were strewn by",
    "'s corpse lies at the feet of",
    ", the departed, curses",
    "'s dead body trips",
    "'s remains do not trouble",
    "'s mummy was wrapped by",
    "'s carcass was strewn by",
    "'s next of kin are notified by",
    "'s last breath fouls the air for",
    "'s last words recorded by",
    "'s knocks on death's door are answered by",
    " was gotten medieval on by",
};

std::array<SceneTimer, kSceneTimers>& Timers() {
    return TheSceneSession().timers;
}

// Experience is turned into tenths of a level and back, so only what the tenths figure holds
// survives. A figure of 1000 or more is first cut to 999, the one case in which the level itself
// has to be worked out again. The scene actor gets the same values as the hero, so the two stay in
// step.
void DeathPenalty(Hero& me, Actor& actor) {
    const int classIndex = ClassIndexOf(me);
    int tenths = LevelWithTenths(classIndex, me.experience);
    const bool levelDrop = tenths >= kTopTenths;
    if (levelDrop) tenths = kTopTenths - 1;
    me.experience = XPForLevelTenths(classIndex, tenths);
    actor.experience = me.experience;
    // Half the unspent points go, rounded toward zero.
    me.unspentPP -= me.unspentPP / 2;
    if (levelDrop) {
        // Order matters: the level comes from the reduced experience, both maximums come from the
        // level, and the equipment check and the packet follow once the hero holds the new values.
        me.level = LevelFromXP(classIndex, me.experience);
        me.maxHitPoints = MaxHPForLevel(classIndex, me.level);
        me.maxMagicPoints = MaxMPForLevel(classIndex, me.level);
        actor.level = me.level;
        actor.maxHitPoints = me.maxHitPoints;
        actor.maxMagicPoints = me.maxMagicPoints;
        UnequipInvalidItems(me, false);
        SendPacket('s');
        PrintChat(GameText(kLevelLossMessage), kDeathColour);
    }
    // Clearing the flag means a further death costs nothing until the flag is set again.
    PlayerActivityFlag() = false;
}

// The local player finds trophies only with more than a tenth of the battle's shares.
bool TookPartInKill(const SceneBlock& scene) {
    const int mine = FindSceneActor(PlayerSerial());
    if (mine < 0 || mine >= kSceneActors || scene.totalShare < 1) return false;
    // The division drops fractions, so 11 percent is the first share to pass: 109 of 1000 gives 10
    // and fails, 110 gives 11 and passes. The product is 64-bit to avoid overflow.
    return std::int64_t(scene.actors[mine].participation) * 100 / scene.totalShare > kFindShareAbove;
}

}  // namespace

// One set of pools for the whole program; KillActor adds to it and never empties it.
FightPools& TheFightPools() {
    static FightPools pools;
    return pools;
}

bool& PlayerActivityFlag() {
    static bool active = false;
    return active;
}

// Any actor that isn't a monster is worth 0.
int MonsterActorXP(const Actor& actor) {
    if (actor.serial != kMonsterSerial) return 0;
    return MonsterValueAtLevel(actor.monsterId, actor.level);
}

// Monsters and players part here. A monster's death is always printed and logged, but pays only
// when credited; a player's death is just logged, and costs something only if the player is the
// local one.
void KillActor(Actor& actor) {
    char line[kLineBytes];
    std::snprintf(line, sizeof line, "%s has been killed.", actor.name);
    SceneBlock* scene = PacketScene();
    if (actor.serial == kMonsterSerial) {
        if (scene) ++scene->monstersKilled;
        FightPools& pools = TheFightPools();
        pools.lastKilledMonster = actor.monsterId;
        // Pets, charmed monsters, monsters bound to one foe and those marked noCredit pay no gold,
        // experience or trophies, and aren't noted as scene kills.
        const bool credited = !actor.noCredit && actor.ownerSerial == 0 && actor.foeSerial == 0 &&
                              HasCondition(actor, kCondCharm) <= 0;
        if (credited) {
            NoteSceneKill(actor.monsterId);
            // A worth below 1 gives no gold.
            if (actor.gold >= 1) {
                // Half the monster's gold is certain and a draw from 0 to its full gold comes on
                // top: 100 gold pays 50 to 150. The sum is made in 64 bits and then capped at
                // kGoldPoolMax.
                const std::int64_t gold = std::int64_t(pools.gold) +
                                          platform::GameRand().Next() % (std::int64_t(actor.gold) + 1) +
                                          actor.gold / 2;
                pools.gold = int(std::min<std::int64_t>(gold, kGoldPoolMax));
            }
            // The cap is the largest int, which keeps the pool from wrapping round to a negative
            // value.
            pools.experience = int(
                std::min<std::int64_t>(std::int64_t(pools.experience) + MonsterActorXP(actor), INT32_MAX));
            if (scene && TookPartInKill(*scene)) {
                // A mission trophy found here flies from where the monster fell.
                SetTrophyNoteOffset(actor.screenX, actor.screenY);
                AwardTrophyDrops(actor.monsterId);
                // The offset is dropped right after the award, so it applies to these drops and
                // not to later trophy notes.
                ForgetTrophyNoteOffset();
            }
        }
        // Done for every owned monster, credited or not, so the pet's record follows its death.
        if (actor.ownerSerial != 0) SyncPetAfterFight(actor);
        PrintChat(line, kDeathColour);
        WriteBattleOutcome(kLogStarred, line);
        return;
    }
    Hero* me = LocalHero();
    // The serial must be above 0 before the cast, or a negative one would turn into a large
    // unsigned number.
    if (me && actor.serial > 0 && std::uint32_t(actor.serial) == PlayerSerial()) {
        if (PlayerActivityFlag()) DeathPenalty(*me, actor);
        // Counted even when the death brought no penalty.
        ++me->deaths;
    }
    WriteBattleOutcome(kLogStarred, line);
}

// An index outside the list gives an empty text, never null, so the result can be joined to a
// string.
const char* DeathPhrase(int index) {
    return index >= 0 && index < kDeathPhraseCount ? kDeathPhrases[index] : "";
}

// Builds lines such as "*Ann was slain by PK Bob*" for a player killer, "*Ann was slain by a pet
// Wolf*" for a pet, and "*Ann was slain by an Ogre*" for other monsters. The article goes by the
// first letter of the name alone.
std::string DeathSentence(const Actor& victim, const Actor& killer) {
    const char* phrase = DeathPhrase(platform::GameRand().Next() % kDeathPhraseCount);
    if (killer.serial > 0) return std::string("*") + victim.name + phrase + " PK " + killer.name + "*";
    std::string text = std::string("*") + victim.name + phrase + " ";
    if (killer.ownerSerial != 0) {
        text += "a pet ";
    } else {
        // The cast is needed because toupper is undefined for negative char values.
        const char first = char(std::toupper(static_cast<unsigned char>(killer.name[0])));
        text +=
            first != '\0' && std::string_view("AEIOU").find(first) != std::string_view::npos ? "an " : "a ";
    }
    return text + killer.name + "*";
}

void ClearSceneTimers() {
    Timers() = kNoTimers;
}

// A start of 0 marks a timer as off, and 0 ms or less sets exactly that. Setting a running timer
// starts it afresh from now; ids of kSceneTimers and above are ignored.
void SetSceneTimer(int id, int ms) {
    if (id < 0) {
        ClearSceneTimers();
        return;
    }
    if (id >= kSceneTimers) return;
    SceneTimer& t = Timers()[std::size_t(id)];
    t.id = id;
    // A tick of 0 would read as off.
    const std::uint32_t now = platform::clock::TickCount();
    t.start = ms > 0 ? (now == 0 ? 1 : now) : 0;
    t.duration = ms > 0 ? std::uint32_t(ms) : 0;
}

// A timer that has run out still returns 1, with 0 remaining, until PollSceneTimers switches it
// off. A 5000 ms timer asked after 1200 ms reports 3800 remaining.
int GetSceneTimer(int id, int& duration, int& remaining) {
    duration = remaining = 0;
    if (id < 0 || id >= kSceneTimers || Timers()[std::size_t(id)].start == 0) return 0;
    const SceneTimer& t = Timers()[std::size_t(id)];
    const std::uint32_t elapsed = platform::clock::TickCount() - t.start;
    duration = int(t.duration);
    remaining = elapsed >= t.duration ? 0 : int(t.duration - elapsed);
    return 1;
}

// Runs at most one event per call, taking the lowest slot first; other expired timers wait for the
// next calls. A timer fires only once the elapsed time is past its duration, not when it equals
// it.
int PollSceneTimers() {
    const std::uint32_t now = platform::clock::TickCount();
    for (SceneTimer& t : Timers()) {
        if (t.start == 0 || std::uint32_t(now - t.start) <= t.duration) continue;
        // Switched off before the event runs, so an event that arms the same timer again keeps its
        // new start.
        t.start = 0;
        char label[kLineBytes];
        std::snprintf(label, sizeof label, "@eventTimer%d", t.id);
        RunSceneEvent(label);
        return 1;
    }
    return 0;
}

/*
 * Decides on each map tick what the local Hero's position sets off: a link, another player's camp,
 * or a fight with monsters. CheckLinksAndEncounters drives it: FindLinkAt stores the link
 * underfoot and the nearest one in the shared LinkState, CheckEncounter reads them there, and the
 * outcome leaves as a frame message. Two latches, arrivalArmed and encounterLatch, keep a Hero who
 * stays put from setting off the same thing on every tick. The hunt is a start time in the same
 * state, raising the chance of a fight while it runs.
 */
#include "play/map/map_links.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "chat/chat_colours.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "editor/editor_services.h"
#include "editor/world_editor_state.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "play/combat/fight_deaths.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "play/map/map_walk.h"
#include "play/map/placement_images.h"
#include "play/map/quest_tokens.h"
#include "play/play_rules.h"
#include "play/vessa_profile.h"
#include "session/server_rules.h"
#include "session/session_services.h"
#include "sound/ambience.h"
#include "sound/music.h"
#include "sound/sound_tables.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_crc.h"
#include "world/world_state.h"

namespace {

// GetPetHuntingLevel takes this off and CheckEncounter adds it back, which keeps the divisor there
// at 3 or more.
constexpr int kHuntLevelOffset = 3;
constexpr double kNoPlacement = 10000000.0;
constexpr int kSpawnPercent = 100;

// Map 3, link 7 gives "M3L7". Writing and reading the profile both go through here, so the keys
// agree.
std::string LinkKey(int map, int link) {
    return "M" + std::to_string(map) + "L" + std::to_string(link);
}

bool Chance(int percent) {
    return platform::GameRand().Next() % kSpawnPercent < percent;
}

}  // namespace

FrameMessageSink& MapFrameMessageTap() {
    static FrameMessageSink sink;
    return sink;
}

// A sink that is set gets posted messages at once too and is not told the difference. With neither
// sink nor frame the message is dropped.
void SendFrameMessage(std::uint32_t message, std::uintptr_t w, std::intptr_t l, bool post) {
    if (const FrameMessageSink& sink = MapFrameMessageTap()) {
        sink(message, w, l);
        return;
    }
    CMainFrame* frame = MainFrame();
    if (frame == nullptr) return;
    if (post)
        frame->PostMessage(message, w, l);
    else
        frame->SendMessage(message, w, l);
}

// The fallback matters because linkUnderfoot is -1 for a party member following a leader, while
// nearestLink is still set.
const MapLink* CurrentMapLink() {
    const LinkState& state = TheLinkState();
    const int index = state.linkUnderfoot >= 0 ? state.linkUnderfoot : state.nearestLink;
    auto links = TheMapLinks();
    if (index < 0 || std::size_t(index) >= links.size()) return nullptr;
    return &links[std::size_t(index)];
}

int FindLinkAt(int x, int y) {
    LinkState& s = TheLinkState();
    auto links = TheMapLinks();
    int found = -1;
    int nearest = -1;
    int best = 0;
    for (int i = 0; i < kMapLinks; ++i) {
        MapLink& link = links[std::size_t(i)];
        LinkBoxInfo box;
        // A link without a box can be neither underfoot nor nearest, and its distance keeps its
        // old value.
        if (!LinkBox(link, box)) continue;
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
            found = i;
            break;
        }
        // Distance is steps across plus steps down to the link's point, so 3 across and 4 down
        // make 7. The 64-bit sum is capped to fit the int field.
        link.distance = int(std::min<std::int64_t>(
            std::llabs(std::int64_t(y) - link.y) + std::llabs(std::int64_t(x) - link.x), INT32_MAX));
        if (nearest < 0 || link.distance < best) {
            nearest = i;
            best = link.distance;
        }
    }
    s.linkUnderfoot = -1;
    if (found >= 0) {
        MapLink& link = links[std::size_t(found)];
        // Standing in a box makes that link the nearest even when another link's point is closer.
        nearest = found;
        link.distance = 0;
        // Without the required token the link stays the nearest, but it is not underfoot and so
        // does not fire.
        if (link.kind > 0 && HasToken(link.requiredToken)) s.linkUnderfoot = found;
    }
    s.nearestLink = nearest;
    s.nearestCampStyle = nearest >= 0 ? links[std::size_t(nearest)].campStyle : 0;
    const Hero* local = LocalHero();
    // A follower goes where the leader goes, so links do not fire for it; the nearest link is kept
    // for the other checks.
    if (local && std::int32_t(local->partyLeaderSerial) > 0) s.linkUnderfoot = -1;
    return s.linkUnderfoot;
}

void UseLink(int k) {
    if (k < 0 || k >= kMapLinks) return;
    Hero* local = LocalHero();
    if (local == nullptr) return;
    const MapLink& link = TheMapLinks()[std::size_t(k)];
    local->lastLink = k;
    CancelMapWalk();
    MapTickFlags& flags = TheMapTickFlags();
    switch (link.kind) {
        case kLinkToScene:
        case kLinkToSharedScene:
            SendFrameMessage(kMsgEnterScene, local->serial, link.targetNumber, false);
            break;
        case kLinkToLink: {
            // The way back is noted before the message is sent, while mapNumber still names the
            // map being left.
            flags.returnLink = k;
            flags.returnMap = TheWorldState().mapNumber;
            SendFrameMessage(kMsgGoToLink, std::uintptr_t(std::uint32_t(link.targetNumber)), link.targetMap,
                             false);
            if (link.targetMap >= 0 && link.targetMap < kMapCount) {
                std::string song;
                PickMapMidi(link.targetMap, song, 1);
                SetAmbientTheme(SmallTables().maps[link.targetMap].theme);
            }
            break;
        }
        // The link number shares wParam with the mark: link 5 goes out as 0x10005.
        case kLinkReturn:
            // The way back stays as the last kind-2 link left it.
            SendFrameMessage(kMsgGoToLink, std::uintptr_t(flags.returnLink) | kReturnLinkMark,
                             flags.returnMap, false);
            break;
        default:
            break;
    }
}

int IsNearestLinkShared() {
    const int n = TheLinkState().nearestLink;
    return n >= 0 && n < kMapLinks && TheMapLinks()[std::size_t(n)].kind == kLinkToSharedScene ? 1 : 0;
}

// Looks first for another player's scene to join, where the lowest matching slot wins, and only
// then rolls for monsters. It relies on FindLinkAt having set the link state for the same point.
std::uint32_t CheckEncounter(int x, int y, int& n, bool moving) {
    Hero* heroes = HeroTable();
    if (heroes == nullptr) return 0;
    Hero& local = heroes[0];
    LinkState& s = TheLinkState();
    const MapViewState& view = TheMapView();
    const PkRules& rules = ServerPkRules();
    for (int slot = 1; slot < kHeroSlots; ++slot) {
        const Hero& h = heroes[slot];
        // Only a Hero who hosts a scene of their own can be joined; guests in someone's scene are
        // passed over.
        if (h.state != kHeroPresent || h.sceneHostSerial != h.serial || h.hostedScene == 0) continue;
        if (rules.noPK && h.playerKiller) continue;
        if (rules.allPK && !h.playerKiller) continue;
        // Worlds that differ keep two players apart as soon as either of them wants to avoid
        // modified quest files.
        if (h.worldCrc != WorldCrc() && (Prefs().avoidModifiedQuestFiles || h.avoidModifiedQuests)) continue;
        // Hero positions are in 1/256 of a map unit, x and y in whole units. Near means at most 9
        // units off on each axis.
        const bool near =
            std::abs(x - h.x / 256) < kNearHostUnits && std::abs(y - h.y / 256) < kNearHostUnits;
        bool join = false;
        if (h.map == local.map && local.speed == 0 &&
            (!h.partyPreference || h.playerKiller || GetCurrentMapFlags(kMapAnyoneJoins))) {
            // Standing on a shared link where another camps joins that camp, clicked on or not.
            const bool onSharedLink = near && s.linkUnderfoot >= 0 &&
                                      TheMapLinks()[std::size_t(s.linkUnderfoot)].kind == kLinkToSharedScene;
            const bool qualifies =
                (h.serial == view.joinTarget && near) || h.serial == view.attackTarget || onSharedLink;
            // Scene 1 and the fight scene can be joined anywhere; other scenes only when the
            // nearest link is a shared one.
            if (qualifies && (h.hostedScene == 1 || h.hostedScene == kFightScene ||
                              (h.hostedScene > 0 && IsNearestLinkShared())))
                join = true;
        }
        // A party member joins the leader's scene whatever the map, speed or distance, though the
        // filters at the top of the loop still apply.
        if (local.partyLeaderSerial != 0 && h.serial == local.partyLeaderSerial) join = true;
        if (join) {
            n = h.hostedScene;
            RecordWorldTravel(h.worldCrc);
            return h.serial;
        }
    }
    // Standing still, monsters come only once a hunt has run for 1000 ms; a walking Hero needs no
    // hunt.
    if (!moving && GetHuntProgress(int(kHuntEncounterMinMs)) == 0) return 0;
    if (s.nearestLink < 0 || local.partyLeaderSerial > 0 || local.hitPoints <= 0 || local.state == kHeroGhost)
        return 0;
    // Groups above 1 have monsters. Group 0 has them only through placements in use, and not while
    // standing on the link itself.
    const int g = TheMapLinks()[std::size_t(s.nearestLink)].monsterGroup;
    if (g <= 1 &&
        !(g == 0 && MonsterPlacementsLoaded() && PlacementsInUse() > 0 && s.nearestLink != s.linkUnderfoot)) {
        // GetHuntProgress reads this when the hunt runs out, to tell the player that the place is
        // empty.
        s.noMonsters = true;
        return 0;
    }
    s.noMonsters = false;
    int flags = 0;
    GetEquippedClassFlags(-1, &flags);
    const int base = (flags & 2) ? kEncounterBaseRepelled : kEncounterBase;
    // At hunting level 0 this is 200 * 3 / 3 = 200 in 10000, or 2 percent a check; level 3 halves
    // it to 100. With the repelling flag the base is 20.
    const int chance = base * 3 / (GetPetHuntingLevel(local) + kHuntLevelOffset);
    const std::uint32_t now = platform::clock::TickCount();
    platform::GameRandom& rnd = platform::GameRand();
    // The unsigned difference stays right when the tick count wraps, and the seen flag is needed
    // because 0 is a valid tick.
    const auto gapPassed = [now](bool seen, std::uint32_t last) {
        return !seen || std::uint32_t(now - last) > kEncounterGapMs;
    };
    bool fight = rnd.Next() % kEncounterChanceScale < chance &&
                 gapPassed(s.walkingEncounterSeen, s.lastWalkingEncounter) && moving;
    // The second roll needs a running hunt. Each drum ever beaten adds 1 in 10000, and after more
    // than 10 hunts without a fight the roll no longer matters. Progress is a whole percent, so it
    // counts from 20 ms on.
    if (!fight)
        fight = (rnd.Next() % kEncounterChanceScale < local.huntDrums ||
                 s.huntsSinceEncounter > kHuntsBeforeCertainEncounter) &&
                gapPassed(s.huntEncounterSeen, s.lastHuntEncounter) && GetHuntProgress(0) != 0;
    if (!fight) return 0;
    // Either kind of fight restarts both gaps, so the other roll cannot follow within five
    // seconds.
    s.lastWalkingEncounter = s.lastHuntEncounter = now;
    s.walkingEncounterSeen = s.huntEncounterSeen = true;
    s.huntsSinceEncounter = 0;
    n = kFightScene;
    RecordWorldTravel(WorldCrc());
    PlaySoundByName("fight.wav");
    return local.serial;
}

// FindLinkAt must run before CheckEncounter, which uses the link state it leaves. A link then
// takes precedence over an encounter in the same tick, unless it is a shared link with another
// player's camp to join.
void CheckLinksAndEncounters(int x, int y, bool moving) {
    Hero* local = LocalHero();
    if (local == nullptr) return;
    MapTickFlags& flags = TheMapTickFlags();
    LinkState& s = TheLinkState();
    const int underfoot = FindLinkAt(x, y);
    int n = 0;
    const std::uint32_t host = CheckEncounter(x, y, n, moving);
    // Moving or leaving the link rearms it, so it fires once for each arrival and only when the
    // Hero has stopped.
    if (underfoot < 0 || moving) {
        flags.arrivalArmed = false;
    } else if (!flags.arrivalArmed) {
        MapLink& link = TheMapLinks()[std::size_t(underfoot)];
        if (!(link.kind == kLinkToSharedScene && host != 0 && host != local->serial)) {
            flags.arrivalArmed = true;
            s.encounterLatch = true;
            // Recorded before UseLink, which may change the map number that the key is built from.
            WriteVessaProfileString(kLinksUsed, LinkKey(TheWorldState().mapNumber, underfoot), "1");
            link.used = 1;
            PlaySoundByName("link.wav");
            UseLink(underfoot);
        }
    }
    // The latch falls when there is no host any more, so a later encounter can be sent again.
    if (host == 0 || flags.arrivalArmed) {
        s.encounterLatch = false;
    } else if (!s.encounterLatch) {
        SetCharacterPosition(kLocalHeroSlot, local->x, local->y);
        // Counts as an arrival, so a link underfoot does not fire on the next tick while the Hero
        // stands there.
        flags.arrivalArmed = true;
        s.encounterLatch = true;
        // Posted, so this tick finishes before the frame enters the scene.
        SendFrameMessage(kMsgEnterScene, host, n, true);
    }
}

void StartHunt() {
    LinkState& s = TheLinkState();
    s.huntStart = platform::clock::TickCount();
    if (s.huntStart == 0) s.huntStart = 1;  // 0 means no hunt
    // huntDrums grows for good and sets the hunting level; huntsSinceEncounter starts again at 0
    // with the next fight.
    if (Hero* local = LocalHero()) ++local->huntDrums;
    ++s.huntsSinceEncounter;
    PlayerActivityFlag() = true;
    PlaySoundByName("drum2.wav");
}

void CancelHunt() {
    TheLinkState().huntStart = 0;
}

// Asking is also what ends a hunt: the first call at 2000 ms or later clears it and returns 0, so
// a running hunt reports 99 at most. After 1000 ms the result is 50, or 0 if minMs is larger.
int GetHuntProgress(int minMs) {
    LinkState& s = TheLinkState();
    if (s.huntStart == 0) return 0;
    const std::uint32_t e = platform::clock::TickCount() - s.huntStart;
    if (e >= kHuntMs) {
        s.huntStart = 0;
        if (s.noMonsters) PrintChat(kNoMonstersLine, ChatColour(kSystemChatColourSlot));
        return 0;
    }
    return minMs < 0 || e >= std::uint32_t(minMs) ? int(e * 100 / kHuntMs) : 0;
}

// The level grows with the number of binary digits: up to 7 drums give 0, 8 to 15 give 1, and 100
// drums, seven digits, give 4.
int GetPetHuntingLevel(const Hero& hero) {
    int bits = 0;
    for (std::uint32_t v = std::uint32_t(hero.huntDrums); v != 0; v >>= 1) ++bits;
    return std::max(0, bits - kHuntLevelOffset);
}

int SpawnPlacedMonsters(const std::function<void(int monsterId)>& spawn) {
    const Hero* local = LocalHero();
    const MonsterRecord* monsters = MonsterTable();
    if (local == nullptr) return 0;
    auto placements = TheMonsterPlacements();
    const double hx = local->x / 256.0;
    const double hy = local->y / 256.0;
    int bestIndex = -1;
    double best = kNoPlacement;
    int added = 0;
    const int map = TheWorldState().mapNumber;
    for (int i = 0; i < kMonsterPlacements; ++i) {
        const MonsterPlacement& p = placements[std::size_t(i)];
        if (p.monsterId < 1 || p.monsterId >= kMonsterCount || !monsters || !monsters[p.monsterId].inUse)
            continue;
        const double d = std::sqrt((p.x - hx) * (p.x - hx) + (p.y - hy) * (p.y - hy));
        // The nearest usable placement is kept whatever its radius, for the case that nothing
        // spawns below.
        if (d < best) {
            best = d;
            bestIndex = i;
        }
        // The three rings add up. With radius 64, a Hero 10 units away is inside all of them and
        // meets two to five monsters; at 20 units one to three; at 40 units one, with a chance of
        // 25 percent.
        int here = 0;
        if (d < p.radius && Chance(25)) ++here;
        if (d < p.radius / 2.0) {
            ++here;
            if (Chance(15)) ++here;
        }
        if (d < p.radius / 4.0) {
            ++here;
            if (Chance(5)) ++here;
        }
        for (int k = 0; k < here; ++k) spawn(p.monsterId);
        if (here > 0) RecordMonsterSeen(p.monsterId, map);
        added += here;
    }
    if (added == 0) {
        int id = bestIndex >= 0 ? placements[std::size_t(bestIndex)].monsterId : 1;
        // Monster 1 stands in only when the world has one.
        if (bestIndex < 0 && !(monsters && monsters[1].inUse)) return 0;
        spawn(id);
        RecordMonsterSeen(id, map);
        added = 1;
    }
    return added;
}

// The first checksum recorded stays as worldCrc, while lastWorldCrc follows every call. Travelling
// A, A, B, A counts as two changes.
void RecordWorldTravel(std::uint32_t v) {
    Hero* local = LocalHero();
    if (local == nullptr) return;
    if (local->worldCrc == 0) local->worldCrc = v;
    if (local->lastWorldCrc != 0 && local->lastWorldCrc != v) ++local->worldChanges;
    local->lastWorldCrc = v;
    if (local->birthTime == 0) local->birthTime = std::uint32_t(platform::clock::SecondsSince1970());
    if (!Prefs().avoidModifiedQuestFiles && v != WorldCrc()) MarkVessaFlags(*local, 2);
}

// Any stored text marks a link as used. The table must already hold the links of the given map,
// since only the key depends on the number.
void MarkVisitedLinks(int map) {
    auto links = TheMapLinks();
    const bool editing = IsWorldEditorOpen();
    for (int i = 0; i < kMapLinks; ++i) {
        MapLink& link = links[std::size_t(i)];
        if (!link.inUse) continue;
        // The world's builder sees every link as visited.
        link.used = editing || !ReadVessaProfileString(kLinksUsed, LinkKey(map, i)).empty() ? 1 : 0;
    }
}

void MarkVisitedMapLinks() {
    MarkVisitedLinks(TheWorldState().mapNumber);
}

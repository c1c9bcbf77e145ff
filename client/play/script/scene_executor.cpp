// Running one scene script line: the keywords of presentation, flow, gifts, shops and battles.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "chat/chat_bubbles.h"
#include "chat/chat_colours.h"
#include "chat/chat_print.h"
#include "core/frame_commands.h"
#include "core/game_messages.h"
#include "core/vessas_view.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "play/combat/fight_deaths.h"
#include "play/combat/fight_server.h"
#include "play/combat/gift_codes.h"
#include "play/map/map_links.h"
#include "play/map/map_records.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/monster_spawn.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_effects.h"
#include "play/scene/scene_pictures.h"
#include "play/scene_block.h"
#include "play/script/actor_poses.h"
#include "play/script/scene_keywords.h"
#include "play/script/scene_menu_wait.h"
#include "play/script/scene_script.h"
#include "play/script/scene_script_ops.h"
#include "play/script/scene_stepper.h"
#include "play/script/script_state.h"
#include "play/script/script_variables.h"
#include "play/script/text_expansion.h"
#include "session/packet_handlers.h"
#include "session/packet_scene.h"
#include "session/send_packet.h"
#include "sound/ambience.h"
#include "sound/music.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace {

// SOUND modes 0 to 2 share the first number of the 'W' packet with the relay codes from 100 up, so
// the two ranges must stay apart.
constexpr int kRelaySoundModes = 3;
constexpr int kRelayPicture = 100;
constexpr int kRelayWeather = 101;
constexpr int kRelayFx = 102;
constexpr int kRelayColour = 103;
constexpr int kRelayHtml = 104;
constexpr int kRelayFlags = 105;
constexpr int kRelayLock = 106;
// The actor slot is added to this base, so slot 5 is sent as 205. It has to stay the highest of
// the relay codes, with the numbers above it free for the slots.
constexpr int kRelayFacing = 200;
constexpr int kChatNarration = 10;
constexpr int kNarrationSlot = kActorTextSlot;
constexpr int kFullState = 1;
constexpr int kMusicOnce = 1;
constexpr int kActorNameMax = 31;
constexpr int kMissionHexDigits = 4;
constexpr char kAskSound[] = "ask.wav";
constexpr std::uintptr_t kExitWithoutAsking = 1;
constexpr int kActionRemoveActor = 5;
constexpr int kDuelFight2 = 3;
constexpr int kFightResendTicks = 5;
constexpr char kSilence[] = "silence.wav";

// Cuts the result at 1023 characters. The values go through C varargs, so a std::string has to be
// passed as c_str().
std::string Format(const char* pattern, auto... values) {
    char text[1024];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// The speech text of the raw line: from its third character, or (first blank) from the first blank
// at or after it; references then %-codes expanded.
std::string SpeechText(const char* raw, bool fromBlank) {
    const std::size_t length = std::strlen(raw);
    // A line shorter than two characters starts at its own end and so gives an empty text instead
    // of a read past the terminator.
    std::size_t at = length < 2 ? length : 2;
    if (fromBlank) {
        while (at < length && raw[at] != ' ') ++at;
    }
    std::string text(raw + at);
    if (text.size() > kSpeechRefMax) text.resize(kSpeechRefMax);
    // ExpandVariableRefs works in place, so the string is first padded with zeros to the full
    // buffer size to give the values room to grow. The resize after it cuts the text back to its
    // terminator.
    text.resize(kSpeechRefMax + 1, '\0');
    ExpandVariableRefs(text.data(), text.size());
    text.resize(std::strlen(text.c_str()));
    return ExpandPercentCodes(text, kQuestArgSize - 1);
}

// A missing name and a refused one both come back empty, and only the refusal is logged. Callers
// therefore treat them alike: a refused MUSIC name falls back to the link's or map's music, and a
// refused ACTOR skin removes the actor.
std::string SafeName(const std::string& name) {
    if (name.empty()) return {};
    const std::string safe = SafePeerName(name);
    if (safe.empty()) ScriptLog("*** SCENE - refused file name '" + name + "'");
    return safe;
}

// A member knows its leader's serial, but a leader's own field is 0. So when the field is 0 the
// hero table is searched for someone who follows the local hero, and a match makes the local
// serial the party's id. 0 means no party.
std::uint32_t PartyId() {
    const Hero* local = LocalHero();
    if (!local) return 0;
    if (local->partyLeaderSerial != 0) return local->partyLeaderSerial;
    const Hero* slots = HeroTable();
    for (int i = 1; i < kHeroSlots; ++i)
        if (slots[i].state == kHeroPresent && slots[i].partyLeaderSerial == local->serial)
            return local->serial;
    return 0;
}

// Script actor numbers wrap into the table, negative ones too, and the table gives the scene slot.
// The result can lie outside the actor array, so callers check it against 0 and kSceneActors
// before they index with it.
int ActorSlotOf(int number) {
    SceneBlock* scene = PacketScene();
    if (!scene) return -1;
    number %= kSceneScriptActors;
    if (number < 0) number += kSceneScriptActors;
    return scene->scriptActors[number];
}

}  // namespace

// The index must already be a valid line of the quest file. Next starts as the following line, so
// a keyword that does nothing to it simply lets the script go on.
ScriptLine::ScriptLine(SceneBlock& s, int index) : scene(s), line(index), next(index + 1) {
    raw = TheQuestFile().lines[std::size_t(index)];
}

// Percent codes are expanded on each call, while the entries of args keep them unexpanded. An
// index out of range gives an empty text, which N then reads as 0.
std::string ScriptLine::P(int i, std::size_t limit) const {
    if (i < 0 || i >= kMaxQuestArgs) return {};
    return ExpandPercentCodes(std::string(args.arg[i]), limit);
}

int ScriptLine::N(int i) const {
    return QuestNumber(P(i).c_str());
}

void ScriptLine::Stop() {
    stop = true;
}

// The label is looked up even when the jump is not taken, so an IF with a misspelt label is logged
// whether or not its condition holds. An unknown label leaves next alone and the script carries on
// with the following line.
void ScriptLine::JumpTo(std::string_view label, bool taken) {
    int otherStart = -1, otherScene = -1;
    const int start = FindSceneStartLine(scene.scriptScene);
    const int target = FindSceneLabel(start, label, &otherStart, &otherScene);
    if (target < 0) {
        ScriptLog("*** SCENE - unable to find label '" + std::string(label) + "'");
        return;
    }
    if (!taken) return;
    if (otherScene >= 0) {
        // Later label searches begin at the start of scriptScene, so it has to change together
        // with next when the label lies in another scene.
        scene.scriptScene = otherScene;
        LoadSceneIntoStepper(otherScene, otherStart);
    }
    // The script resumes on the line after the label.
    next = target + 1;
}

void RunPresentation(ScriptLine& l, int code) {
    SceneBlock& scene = l.scene;
    switch (code) {
        case kKwTheme: {
            int theme = QuestNumber(l.args.arg[1]);
            const int map = TheWorldState().mapNumber;
            // 0 is the link's own sound; a scene reached by no link takes its map's.
            if (theme == 0) {
                if (const MapLink* link = CurrentMapLink())
                    theme = link->theme;
                else if (map >= 0 && map < kMapCount)
                    theme = SmallTables().maps[map].theme;
            }
            SetAmbientTheme(theme);
            // The packet carries the theme already resolved, so a script's 0 is sent as the number
            // taken from the link or the map.
            SendPacket('t', theme);
            return;
        }
        case kKwMusic: {
            const int flags = QuestNumber(l.args.arg[2]);
            const std::string name = SafeName(l.args.arg[1]);
            // The link is asked only when the line names no usable music. That gives the order:
            // named piece, then the link's fight music, then the map's.
            const MapLink* link = name.empty() ? CurrentMapLink() : nullptr;
            if (link && link->fightMusic[0] != '\0') {
                // The second argument is true unless the once bit is set: flags 0 and 2 pass true,
                // 1 and 3 pass false.
                PlayMidi(FixedText(link->fightMusic), (flags & kMusicOnce) == 0);
            } else if (name.empty()) {
                // No link, or one without music of its own: the map's.
                std::string song;
                PickMapMidi(TheWorldState().mapNumber, song, 1);
            } else {
                PlayMidi(name, (flags & kMusicOnce) == 0);
            }
            // What is sent is the name from the line, not the piece picked here, so the fallback
            // to link or map music goes out as an empty name.
            SendPacket('u', flags, 0, 0, 0, name);
            return;
        }
        case kKwSound: {
            const std::string name = SafeName(l.P(1));
            const int mode = QuestNumber(l.args.arg[2]);
            ScriptLog(Format("SCENE - playing SOUND(%s, %d)", name.c_str(), mode));
            // A mode outside 0 to 2 is not relayed, since it could be taken for one of the other
            // 'W' codes. The sound is still played here.
            if (mode >= 0 && mode < kRelaySoundModes) SendPacket('W', mode, 0, 0, 0, name);
            PlaySceneSound(name, mode);
            return;
        }
        case kKwBkgnd: {
            const std::string picture = SafeName(l.P(1));
            ScriptLog(Format("SCENE - changing Background JPEG(%s)", picture.c_str()));
            if (picture.empty()) return;
            SendPacket('W', kRelayPicture, 0, 0, 0, picture);
            SetSceneImage(picture);
            return;
        }
        case kKwWeather: {
            const std::string v = l.P(1);
            ScriptLog(Format("SCENE - changing Weather(%s)", v.c_str()));
            SendPacket('W', kRelayWeather, 0, 0, 0, v);
            // The packet carries the argument as text, while the scene keeps the number read from
            // it. FX and COLOR work the same way.
            scene.weatherCode = QuestNumber(v.c_str());
            SetSceneWeather(scene.weatherCode);
            return;
        }
        case kKwFx: {
            const std::string v = l.P(1);
            ScriptLog(Format("SCENE - changing scene FX(%s)", v.c_str()));
            SendPacket('W', kRelayFx, 0, 0, 0, v);
            scene.fxCode = QuestNumber(v.c_str());
            SetSceneFx(scene.fxCode);
            return;
        }
        case kKwColor: {
            const std::string v = l.P(1);
            ScriptLog(Format("SCENE - changing scene ColorTable(%s)", v.c_str()));
            SendPacket('W', kRelayColour, 0, 0, 0, v);
            scene.colourCode = QuestNumber(v.c_str());
            ApplySceneColor(scene.colourCode);
            return;
        }
        case kKwHtml: {
            // A web address goes as it is; anything else names a page of the world's HTML folder.
            const std::string page = IsSceneWebAddress(l.P(1)) ? l.P(1) : SafeName(l.P(1));
            ScriptLog(Format("SCENE - Viewing HTML(%s)", page.c_str()));
            // The stop comes before the test for an empty name, so the tick ends here in either
            // case. The state changes only if a page is really showing; otherwise the next tick
            // goes on with the following line.
            l.Stop();
            if (page.empty()) return;
            SendPacket('W', kRelayHtml, 0, 0, 0, page);
            ShowSceneHtml(page);
            if (IsWebPageShowing()) l.fightState = kFightStatePage;
            return;
        }
        case kKwFlags: {
            const std::string v = l.P(1);
            ScriptLog(Format("SCENE - changing scene Map Flags(%s)", v.c_str()));
            SendPacket('W', kRelayFlags, 0, 0, 0, v);
            SceneMapFlags() = std::uint32_t(QuestNumber(v.c_str()));
            InvalidateMiniMap();
            return;
        }
        case kKwLock: {
            const std::string v = l.P(1);
            ScriptLog(Format("SCENE - LOCK(%s)", v.c_str()));
            SendPacket('W', kRelayLock, 0, 0, 0, v);
            SetSceneLock(v);
            return;
        }
        case kKwFace: {
            const std::string who = l.P(1);
            const std::string facing = l.args.arg[2];
            ScriptLog(Format("SCENE - changing monster %s FACE to %s)", who.c_str(), facing.c_str()));
            const int slot = ActorSlotOf(QuestNumber(who.c_str()));
            // The slot becomes part of the packet code as well as an array index, so it is checked
            // before both uses.
            if (slot < 0 || slot >= kSceneActors) return;
            SendPacket('W', kRelayFacing + slot, 0, 0, 0, facing);
            SetActorFacing(scene.actors[slot], QuestNumber(facing.c_str()));
            return;
        }
        case kKwActor: {
            const std::string numberText = l.P(1);
            int dotted[2] = {};
            ParseDottedInts(numberText.c_str(), dotted, 2);
            // The remainder of a negative number is negative in C++, so the size is added and the
            // remainder taken again: -1 becomes the last actor number. In "3.2" the 3 is the actor
            // and the 2 goes on to AddScriptMonster.
            const int number = ((dotted[0] % kSceneScriptActors) + kSceneScriptActors) % kSceneScriptActors;
            const std::string skin = SafeName(l.args.arg[3]);
            // A line without a usable skin removes the actor. It still becomes the last script
            // actor below, as it does when one is added.
            if (skin.empty()) {
                RemoveScriptActorAndNotify(number);
            } else {
                const int colour = l.N(7);
                std::string sound = SafeName(l.args.arg[8]);
                AddScriptMonster(number, dotted[1], std::string(l.args.arg[2]).substr(0, kActorNameMax),
                                 skin.substr(0, kActorNameMax), std::clamp(l.N(4), 0, 255), l.N(5), l.N(6),
                                 colour, sound.empty() ? kSilence : sound);
            }
            scene.lastScriptActor = number;
            return;
        }
        case kKwMove: {
            const std::string who = l.P(1);
            const bool host = !who.empty() && (who[0] == 'H' || who[0] == 'h');
            int number = QuestNumber(who.c_str()) % kSceneScriptActors;
            if (number < 0) number += kSceneScriptActors;
            // The host is passed as -1, which the wrapping above can't produce for a script actor.
            MoveScriptActor(host ? -1 : number, l.N(2), l.N(3), l.N(4));
            return;
        }
        case kKwPose: {
            // lastScriptActor is a script actor number, not a slot, so it has to go through
            // ActorSlotOf before it can index scene.actors or be sent.
            const int slot = ActorSlotOf(scene.lastScriptActor);
            if (slot < 0 || slot >= kSceneActors) return;
            const int a = l.N(1), b = l.N(2), c = l.N(3);
            SetActorPose(scene.actors[slot], a, b, c, l.args.arg[4]);
            SendPacket('a', a, slot, b, c, l.args.arg[4]);
            return;
        }
        case kKwSelect: {
            const int n = l.N(1) % kSceneScriptActors;
            scene.lastScriptActor = n < 0 ? n + kSceneScriptActors : n;
            return;
        }
        case kKwSpeech:
        case kKwHost: {
            const bool host = code == kKwHost;
            // Speech is taken from the raw line because the split arguments would have lost its
            // commas and blanks. HOST skips to the first blank to get past the keyword, while
            // ordinary speech starts at the third character.
            const std::string text = SpeechText(l.raw, host);
            // A result of 0 points next back at this same line, so the speech is tried again
            // instead of being skipped.
            if (ScriptActorSay(host ? -1 : scene.lastScriptActor, text) == 0) l.next = l.line;
            return;
        }
        case kKwNarration: {
            const std::string text = SpeechText(l.raw, true);
            PrintChatAndSceneLine(text, ChatColour(kNarrationSlot), 1);
            SendPacket('C', kChatNarration, kNarrationSlot, 0, 0, text);
            return;
        }
        default:
            return;
    }
}

namespace {

// Each argument becomes four hex digits of its low 16 bits, so item 26 is written "001A". An
// argument without a number is not skipped but adds "0000".
std::string ShopListOf(const QuestArgs& args, int count, const ScriptLine& l) {
    std::string list;
    for (int i = 1; i < count; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", unsigned(QuestNumber(l.P(i).c_str())) & 0xFFFFu);
        list += hex;
    }
    (void)args;
    return list;
}

// Arguments come in groups of low level, high level and kind, and the last group may leave out the
// kind to accept any. With "1,10,3,20,30" count is 6: the first group takes kind 3 from levels 1
// to 10, the second starts at 4 and takes any kind from 20 to 30. An item that fits two groups is
// listed twice.
std::string ShopByLevel(const ScriptLine& l, int count) {
    const ItemRecord* items = ItemTable();
    std::string list;
    int listed = 0;
    if (!items) return list;
    for (int g = 1; g + 1 < count; g += 3) {
        const int low = QuestNumber(l.args.arg[g]);
        const int high = QuestNumber(l.args.arg[g + 1]);
        const bool anyKind = g + 2 >= count;
        const int kind = anyKind ? 0 : QuestNumber(l.P(g + 2).c_str());
        for (int id = 0; id < kItemCount; ++id) {
            const ItemRecord& r = items[id];
            if (r.inUse <= 0 || r.findChance == 0 || r.price <= 0 || r.level < low || r.level > high)
                continue;
            // Kinds from 100 up are left out even when a group asks for one by number.
            if (r.kind >= 100 || (!anyKind && r.kind != kind)) continue;
            // Both limits are tested before an item is added, and reaching either ends the whole
            // list, including the groups not yet looked at.
            if (list.size() >= kShopListCharsMax || listed >= kShopListItemsMax) return list;
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X", unsigned(id));
            list += hex;
            ++listed;
        }
    }
    return list;
}

// Takes away monsters without an owner, and the players' allies only on request. Monsters with
// another owner stay. The slot is sent before the actor is cleared, once for each one removed.
void RemoveLeftoverMonsters(SceneBlock& scene, bool alliesToo) {
    for (int slot = 0; slot < kSceneActors; ++slot) {
        Actor& a = scene.actors[slot];
        if (a.state <= 0 || a.serial != kMonsterSerial) continue;
        if (a.ownerSerial == 0 || (alliesToo && a.ownerSerial == kAllyOwner)) {
            SendPacket('A', kActionRemoveActor, slot);
            ClearActor(a);
        }
    }
}

}  // namespace

// Clears leftovers, spawns the listed monsters and hands over to a battle state. FIGHT2 differs
// only in marking the duel and its start tick first. The monster list is emptied at the start, so
// it holds just this line's foes.
void RunFight(ScriptLine& l, int count, bool duel) {
    SceneBlock& scene = l.scene;
    if (duel) {
        TheBattleDuel().kind = kDuelFight2;
        TheBattleDuel().startTick = platform::clock::TickCount();
    }
    ScriptLog("SCENE - Starting FIGHT");
    FightMonsterListState& list = FightMonsterList();
    list.count = 0;
    // QuestNumber gives 0 for a text without a number as well, so an empty argument and "*" are
    // ruled out by their first character. A lone 0 clears the field, allies included, and starts
    // no battle; fightState stays as it was and the script goes on next tick.
    const bool onlyZero =
        count == 2 && QuestNumber(l.args.arg[1]) == 0 && l.args.arg[1][0] != '\0' && l.args.arg[1][0] != '*';
    RemoveLeftoverMonsters(scene, onlyZero);
    l.Stop();
    if (onlyZero) return;
    // Without any monster named, the battle is wholly random and nothing is spawned here.
    if (count < 2 || (count == 2 && l.args.arg[1][0] == '\0')) {
        l.fightState = kFightStateRandomBattle;
        return;
    }
    bool random = false;
    for (int i = 1; i < count; ++i) {
        const std::string monster = l.P(i);
        if (monster == "*") {
            // A star only chooses the random state at the end. Monsters named on the same line are
            // still spawned.
            random = true;
            continue;
        }
        if (monster.empty()) continue;
        const bool stays = monster[0] == '+';
        int parts[4] = {};
        // A leading plus is skipped before the numbers are read. "+12.3" gives monster 12 on
        // kSpawnOwnSide with 3 as its next number; "-7" gives monster 7 on the players' side. With
        // both signs, the minus decides.
        ParseDottedInts(monster.c_str() + (stays ? 1 : 0), parts, 4);
        const bool ally = parts[0] < 0;
        const int id = ally ? -parts[0] : parts[0];
        if (id <= 0 || id >= kMonsterCount) continue;
        SpawnMonster(id, ally ? kSpawnPlayers : (stays ? kSpawnOwnSide : kSpawnFoe), 1, parts[1], parts[2],
                     parts[3]);
        // Allies are kept out of the list. Foes past its limit are spawned all the same but not
        // recorded.
        if (!ally && list.count < kFightMonsterListMax) list.ids[std::size_t(list.count++)] = id;
    }
    scene.resendCountdown = kFightResendTicks;
    // Only an encounter ends with the battle's result; without it the rounds would go on for ever.
    SetFightEncounter(true);
    l.fightState = random ? kFightStateRandomBattle : kFightStateBattle;
}

// Gifts are applied to the local hero first and announced afterwards, so the full state sent after
// a give already includes them. The HOST forms send no gift packet, and the taking forms refresh
// the items window.
void RunGifts(ScriptLine& l, int code, int count) {
    Hero* local = LocalHero();
    const std::string gift = l.args.arg[1];
    switch (code) {
        case kKwGive:
            ScriptLog("KEY_GIVE");
            ApplyGiftCode(local, gift, 1);
            SendPacket('G', 0, 0, 0, 0, gift);
            SendPacket('s', kFullState);
            return;
        case kKwTake:
            ApplyGiftCode(local, gift, -1);
            RefreshItemsWindow(-1);
            SendPacket('T', 0, 0, 0, 0, gift);
            return;
        case kKwHostGive:
            ApplyGiftCode(local, gift, 1);
            SendPacket('s', kFullState);
            return;
        case kKwHostTake:
            ApplyGiftCode(local, gift, -1);
            RefreshItemsWindow(-1);
            return;
        case kKwPartyGive: {
            ApplyGiftCode(local, gift, 1);
            // The party's id goes in the field that plain GIVE leaves at 0. Without a party the
            // local hero still gets the gift and just the gift packet is left out.
            if (const std::uint32_t party = PartyId(); party != 0)
                SendPacket('G', std::int32_t(party), 0, 0, 0, gift);
            SendPacket('s', kFullState);
            return;
        }
        case kKwPartyTake: {
            ApplyGiftCode(local, gift, -1);
            RefreshItemsWindow(-1);
            if (const std::uint32_t party = PartyId(); party != 0)
                SendPacket('T', std::int32_t(party), 0, 0, 0, gift);
            return;
        }
        case kKwOffer: {
            const std::string list = ShopListOf(l.args, count, l);
            SetShopItems(list);
            SendPacket('O', 0, 0, 0, 0, list);
            return;
        }
        case kKwOffer2: {
            const std::string list = ShopByLevel(l, count);
            // When no item fits, the shop keeps the goods it had. OFFER has no such test and sets
            // whatever list it built.
            if (list.empty()) return;
            SetShopItems(list);
            SendPacket('O', 0, 0, 0, 0, list);
            return;
        }
        case kKwMission: {
            std::string list;
            // The room for four more digits is tested before each entry, so the list is never cut
            // inside a number. Empty arguments are skipped instead of becoming "0000".
            for (int i = 1; i < count && list.size() + kMissionHexDigits <= kMissionOfferCharsMax; ++i) {
                if (l.args.arg[i][0] == '\0') continue;
                char hex[8];
                std::snprintf(hex, sizeof hex, "%04X", unsigned(l.N(i)) & 0xFFFFu);
                list += hex;
            }
            SetMissionButton(list);
            return;
        }
        case kKwGame:
            SetGameButton(l.N(1));
            SendPacket('g', 0, 0, 0, 0, l.args.arg[1]);
            return;
        case kKwParty:
        case kKwEject:
            SendPacket('z', code == kKwEject ? 1 : 0, 0, 0, 0, l.args.arg[1]);
            return;
        default:
            return;
    }
}

void RunFlow(ScriptLine& l, int code, int count) {
    SceneBlock& scene = l.scene;
    const std::uint32_t now = platform::clock::TickCount();
    switch (code) {
        case kKwIf: {
            const bool holds = EvaluateCondition(l.args.arg[1]);
            // The result is handed to JumpTo instead of being tested here, so the label is checked
            // in both cases.
            l.JumpTo(l.args.arg[2], holds);
            return;
        }
        case kKwGoto: {
            const std::string where = l.args.arg[1];
            const Hero* local = LocalHero();
            // The reserved words are compared before any label search, so GOTO can't reach a label
            // called EXIT, SCENE or LINK. IF goes straight to JumpTo and can.
            if (EqualsIgnoreCase(where, "EXIT")) {
                SendFrameMessage(kMsgExitScene, kExitWithoutAsking, 0, true);
                // ExecuteSceneLine stores next as the scene's line and refuses to run a negative
                // one, so -1 ends the script until something sets a new line.
                l.next = -1;
                l.Stop();
            } else if (EqualsIgnoreCase(where, "SCENE")) {
                SendFrameMessage(kMsgEnterScene, local ? local->serial : 0, l.N(2), true);
                l.next = -1;
                l.Stop();
            } else if (EqualsIgnoreCase(where, "LINK")) {
                const int map = l.N(2), link = l.N(3), keep = l.N(4);
                // Set before the range check, so a LINK with bad numbers also ends the script.
                l.next = -1;
                l.Stop();
                if (map < 0 || map >= kMapCount || link < 0 || link >= kMapLinks) {
                    ScriptLog("*** SCENE - GOTO LINK out of range");
                    return;
                }
                SendFrameMessage(kMsgLeaveScene, 0, 0, true);
                // Unlatched by the frame on arrival: leaving the scene, posted first, latches again.
                SendFrameMessage(kMsgGoToLink,
                                 keep != 0 ? DropInLinkParam(link) : std::uintptr_t(std::uint32_t(link)), map,
                                 true);
                if (keep == 0) {
                    std::string song;
                    PickMapMidi(map, song, 1);
                    SetAmbientTheme(SmallTables().maps[map].theme);
                }
            } else {
                l.JumpTo(where, true);
            }
            return;
        }
        case kKwWait:
            ScriptLog("SCENE - Starting WAIT");
            scene.waitStart = now;
            // Seconds become milliseconds: "2.5" gives 2500. A text without a number gives 0.
            scene.waitDuration = int(std::strtod(l.P(1).c_str(), nullptr) * 1000.0);
            l.fightState = kFightStateWait;
            l.Stop();
            return;
        case kKwAsk:
            // The old answer is wiped in all its places before the wait begins, so that it can't
            // be taken for the reply to this question.
            AskAnswer()[0] = '\0';
            LastAskAnswer().clear();
            SetVariable("lastAsk", "");
            ScriptLog("SCENE - Starting ASK wait");
            scene.waitStart = now;
            scene.waitDuration = int(std::strtod(l.args.arg[1], nullptr) * 1000.0);
            AskMode() = QuestNumber(l.args.arg[2]);
            l.fightState = kFightStateAsk;
            PlaySoundByName(kAskSound);
            l.Stop();
            return;
        case kKwEnd:
            ScriptLog("SCENE - END detected");
            // Return addresses left by unfinished calls are dropped, so a later RETURN can't jump
            // back into this run.
            EmptyScriptStacks();
            l.fightState = kFightStateRound;
            l.next = -1;
            l.Stop();
            return;
        case kKwCountdown: {
            const double seconds = std::strtod(l.P(1).c_str(), nullptr);
            // Zero seconds resets the countdown. Otherwise a clock reading of 0 is stored as 1, so
            // a running countdown never carries a start tick of 0.
            SceneCountdown() = seconds == 0.0
                                   ? SceneCountdownState{}
                                   : SceneCountdownState{now == 0 ? 1 : now, std::uint32_t(seconds * 1000.0)};
            return;
        }
        case kKwTimer: {
            ScriptLog("SCENE - Starting TIMER");
            // Ends the tick but leaves the state alone, so the script goes on with the next line
            // while the timer is set.
            l.Stop();
            const double seconds = std::strtod(l.P(2).c_str(), nullptr);
            SetSceneTimer(QuestNumber(l.args.arg[1]), seconds <= 0.0 ? 0 : int(seconds * 1000.0));
            return;
        }
        case kKwMenu: {
            std::vector<std::string> entries;
            for (int i = 1; i < count && int(entries.size()) < kMenuItemsMax; ++i)
                if (l.args.arg[i][0] != '\0') entries.emplace_back(l.args.arg[i]);
            // If no entry leads to a label there is nothing to wait for, and the script runs on
            // without a stop.
            if (!StartSceneMenuWait(l.line, std::move(entries))) return;
            l.fightState = kFightStateMenu;
            l.Stop();
            return;
        }
        case kKwCall: {
            // The arguments are replaced before the label is looked up, so a CALL that fails has
            // already changed them.
            SetScriptArgs(l.args, 2, kScriptArgsMax);
            ScriptCallStack& stack = TheScriptCallStack();
            int otherStart = -1, otherScene = -1;
            const int start = FindSceneStartLine(scene.scriptScene);
            const int target = FindSceneLabel(start, l.args.arg[1], &otherStart, &otherScene);
            if (target < 0) {
                ScriptLog(Format("*** CALL - unable to find label '%s'", l.args.arg[1]));
                return;
            }
            // Label and depth are both checked before anything is pushed. A failed CALL leaves the
            // stack as it was and falls through to the next line.
            if (stack.depth >= kCallStackDepth) {
                ScriptLog(
                    Format("*** CALL STACK FULL - unable to push return address (CALL %s)", l.args.arg[1]));
                return;
            }
            const std::size_t d = std::size_t(stack.depth++);
            stack.sceneStart[d] = start;
            stack.returnLine[d] = l.line + 1;
            stack.sceneNumber[d] = scene.scriptScene;
            if (otherScene >= 0) {
                scene.scriptScene = otherScene;
                LoadSceneIntoStepper(otherScene, otherStart);
            }
            l.next = target + 1;
            return;
        }
        case kKwReturn: {
            SetScriptArgs(l.args, 1, kScriptArgsMax);
            ScriptCallStack& stack = TheScriptCallStack();
            if (stack.depth <= 0) {
                ScriptLog(Format("*** RETURN( %s ) - CALL STACK EMPTY unable to pop return address",
                                 l.args.arg[1]));
                return;
            }
            const std::size_t d = std::size_t(--stack.depth);
            // Compared before scriptScene is overwritten, since afterwards the two would be equal.
            // The stepper is reloaded only when the scene really changes.
            const bool otherScene = stack.sceneNumber[d] != scene.scriptScene;
            scene.scriptScene = stack.sceneNumber[d];
            l.next = stack.returnLine[d];
            if (otherScene) LoadSceneIntoStepper(-1, -1);
            return;
        }
        case kKwGetServerVar:
            RunGetServerVariable(l);
            return;
        case kKwSetServerVar:
            RunSetServerVariable(l);
            return;
        default:
            return;
    }
}

// Runs the scene's current line and returns its index, or 0 when nothing could run. More is 1 if
// the script may go straight on to the next line, and fightState receives the state the keyword
// chose.
int ExecuteSceneLine(int& fightState, int& more) {
    more = 0;
    SceneBlock* scene = PacketScene();
    const QuestFile& q = TheQuestFile();
    if (SceneLineRunning() || !scene || scene->scriptLine < 0 || scene->scriptLine >= int(q.lines.size()))
        return 0;
    // Keeps a nested call from running a line inside this one. It is cleared only at the end, so a
    // return added in between would block every later line.
    SceneLineRunning() = true;
    ScriptLine l(*scene, scene->scriptLine);
    l.fightState = fightState;
    const int count = SplitQuestArgs(l.raw, l.args, kMaxQuestArgs);
    // References are expanded after the split, so a comma inside a variable's value stays in its
    // argument and doesn't shift the ones after it.
    for (int i = 0; i < count; ++i) ExpandVariableRefs(l.args.arg[i], kQuestArgSize);
    int speaker = scene->lastScriptActor;
    // The lookup may change the speaker through the pointer. It is stored before the keyword runs,
    // because speech and POSE act on lastScriptActor.
    const std::int32_t code = LookupSceneKeyword(l.args.arg[0], &speaker);
    scene->lastScriptActor = speaker;
    switch (code) {
        case kKwLabel:
            break;
        case kKwUnknown: {
            const int start = FindSceneStartLine(scene->scriptScene);
            ScriptLog(Format("*** Unknown keyword '%s' in line %d of scene %d (%s)", l.args.arg[0],
                             l.line - start, scene->scriptScene, l.raw));
            // Next already points past the bad line, so it costs the rest of this tick but doesn't
            // hang the script.
            l.Stop();
            break;
        }
        case kKwToken:
            l.Stop();
            break;
        case kKwFight:
        case kKwFight2:
            RunFight(l, count, code == kKwFight2);
            break;
        case kKwGive:
        case kKwTake:
        case kKwHostGive:
        case kKwHostTake:
        case kKwPartyGive:
        case kKwPartyTake:
        case kKwOffer:
        case kKwOffer2:
        case kKwMission:
        case kKwGame:
        case kKwParty:
        case kKwEject:
            RunGifts(l, code, count);
            break;
        case kKwIf:
        case kKwGoto:
        case kKwWait:
        case kKwAsk:
        case kKwEnd:
        case kKwCountdown:
        case kKwTimer:
        case kKwMenu:
        case kKwCall:
        case kKwReturn:
        case kKwGetServerVar:
        case kKwSetServerVar:
            RunFlow(l, code, count);
            break;
        default:
            // Value keywords are tried first. What RunValueKeyword turns down goes to
            // RunPresentation, which ignores codes it doesn't know.
            if (!RunValueKeyword(l, code, count)) RunPresentation(l, code);
            break;
    }
    // A line that moved the scene elsewhere (a jump taken by a nested event) keeps that.
    scene->scriptLine = l.next;
    more = l.stop ? 0 : 1;
    fightState = l.fightState;
    SceneLineRunning() = false;
    return l.line;
}

// Runs lines until one stops, the state changes, the script is held or the limit per tick is
// reached. The limit keeps a script that jumps in circles from freezing the frame. Returns how
// many lines ran.
int RunSceneScriptTick(int& fightState) {
    int ran = 0;
    for (int i = 0; i < kSceneLinesPerTick && fightState == kFightStateScript; ++i) {
        if (ShouldHoldScript()) break;
        int more = 0;
        const int state = fightState;
        if (ExecuteSceneLine(fightState, more) == 0 && more == 0) break;
        ++ran;
        // A change of state ends the tick even if the line didn't ask to stop, as the new state
        // must be dealt with first.
        if (more == 0 || fightState != state) break;
    }
    return ran;
}

// The one wait shared by the three functions below: StartSceneMenuWait fills it,
// ShowWaitingSceneMenu marks it shown, and ResolveSceneMenu empties it.
SceneMenuWait& TheSceneMenuWait() {
    static SceneMenuWait wait;
    return wait;
}

// At least one entry needs text on both sides of its first equals sign: "Shop=buy" counts, "=buy"
// and "Shop=" don't. One such entry is enough, and then all of them are kept. On false an earlier
// wait is left untouched.
bool StartSceneMenuWait(int line, std::vector<std::string> entries) {
    const bool labelled = std::any_of(entries.begin(), entries.end(), [](const std::string& e) {
        const std::size_t eq = e.find('=');
        return eq != std::string::npos && eq > 0 && eq + 1 < e.size();
    });
    if (!labelled) return false;
    TheSceneMenuWait() = {std::move(entries), line, false};
    return true;
}

void ShowWaitingSceneMenu(int& fightState) {
    SceneMenuWait& wait = TheSceneMenuWait();
    if (wait.shown) return;
    // Set before the menu opens, so a call that arrives while it is up returns at once and doesn't
    // open a second one.
    wait.shown = true;
    std::string label;
    ShowSceneMenu(label, wait.entries.data(), int(wait.entries.size()));
    ResolveSceneMenu(fightState, label);
}

// Rebuilds the menu's line to get its default next and the same jump as GOTO. With no label, or
// one that isn't found, the script goes on at the line after the menu.
void ResolveSceneMenu(int& fightState, const std::string& label) {
    SceneMenuWait& wait = TheSceneMenuWait();
    SceneBlock* scene = PacketScene();
    const QuestFile& q = TheQuestFile();
    if (scene && wait.line >= 0 && wait.line < int(q.lines.size())) {
        ScriptLine l(*scene, wait.line);
        if (!label.empty()) l.JumpTo(label, true);
        scene->scriptLine = l.next;
    }
    wait = {};
    // Only the menu state is turned back into running the script; a state set by something else in
    // the meantime is kept.
    if (fightState == kFightStateMenu) fightState = kFightStateScript;
}

// The dispatcher's handlers of scenes and battles: what a host takes from its guests and what a
// guest takes from its host. Every slot, monster, item, map and level read is range-checked; an
// out-of-range value drops the packet.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "chat/chat_bubbles.h"
#include "community/community_services.h"
#include "community/roster.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "frontend/view_panels.h"
#include "hero/hero_table.h"
#include "minigames/minigame_services.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "play/combat/gift_codes.h"
#include "play/combat/progression.h"
#include "play/items/possessions.h"
#include "play/play_rules.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_effects.h"
#include "session/packet_handlers.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "sound/ambience.h"
#include "sound/sound_services.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

// The sub-code letter and the four-digit slot take 1 + 4 = 5 characters, so only a longer payload
// carries the kill details.
constexpr std::size_t kKillDetailsFrom = 5;
// Three four-digit fields and the eight-digit share: 12 + 8 = 20.
constexpr std::size_t kShareFrom = 20;
// Action, target and first extra take 4 + 4 + 8 = 16 characters; a second extra exists only beyond
// that, hence the strict comparison where this is used.
constexpr std::size_t kSecondExtraFrom = 16;
constexpr std::size_t kPoseDetailsFrom = 16;
// Host 8, seven four-digit stats 28, experience 8, eight two-digit fields 16, held item 4 and six
// items 24 add up to 88. Adding a field to HandleJoin moves this limit.
constexpr std::size_t kJoinItemsFrom = 88;  // the last item ends at 88
constexpr int kGiftGold = 1;
constexpr int kGiftTrophies = 2;
constexpr int kActionGiveGold = -4;
constexpr int kActionGiveTrophies = -5;
constexpr int kActionUseItem = -3;
constexpr int kActionDetailBattle = -1;
constexpr int kModeExtraMapFlags = 105;
constexpr int kFirstFacingMode = 200;
constexpr int kLastFacingMode = 299;
constexpr int kPetPlacementSpread = 32;
// Indexes into Hero::equipped in packet order: the third item read, for example, lands in
// equipped[10].
constexpr int kJoinEquipSlots[] = {0, 1, 10, 11, 12, 13};

std::uint32_t Me() {
    return PlayerSerial();
}
bool IsItem(int item) {
    return item >= 0 && item < kItemCount;
}
bool IsMonster(int monster) {
    return monster >= 1 && monster < kMonsterCount;
}
std::int32_t NonNeg(std::int32_t v) {
    return v < 0 ? 0 : v;
}
bool FromMyHost(const InPacket& p) {
    return IsSceneLeader(p.sender) != 0;
}
SceneBlock* Scene() {
    return PacketScene();
}

// Frees a slot and sends 'm' for it. The status row is updated before the clear, and state 0 makes
// FindSceneActor skip the slot from then on. A slot of -1 finds no actor and does nothing, so
// callers pass FindSceneActor's result unchecked.
void RemoveActor(int slot) {
    Actor* actor = SceneActor(slot);
    if (!actor) return;
    UpdateActorStatusRow(slot);
    ClearActor(*actor);
    actor->state = 0;
    SendPacket('m', slot);
}

}  // namespace

// Carries out what the scene's host announces. Sub-code 0 opens a round and names no slot; the
// others read a slot first and work on that actor. Ignored packets also return true.
bool HandleSceneAction(const InPacket& p) {
    if (!FromMyHost(p)) return true;
    PacketReader r = Payload(p);
    int op = r.Letter();
    SceneBlock* scene = Scene();
    if (!scene) return true;
    if (op == 0) {
        // Conditions tick before the player's own actor is set to await a choice. A player without
        // an actor gets -1 from FindSceneActor, skips that mark, and still has the round clock
        // started and the prompt shown.
        TickAllActorConditions();
        int mine = FindSceneActor(Me());
        if (Actor* a = SceneActor(mine)) a->actionStatus = kActorAwaitingChoice;
        scene->roundStartTick = platform::clock::TickCount();
        TraceLog(kTraceDebugLog, kTraceActionPrompt);
        NotifyActionPrompt(0);
        return true;
    }
    int slot = r.Hex4();
    Actor* actor = SceneActor(slot);
    if (!actor) return true;
    switch (op) {
        case 1: {
            // Declarators in one declaration are evaluated left to right, so the fields come off
            // the packet in order. Placing these reads inside the call would leave their order
            // unspecified and could mix up the values.
            int action = r.Hex4(), target = r.Hex4(), detail = r.Hex4(), code = r.Hex4();
            PerformAction(slot, action, target, detail, code);
            break;
        }
        case 2: {
            int c = r.Hex4();
            // Saved before the packet's value overwrites it, because SettleHitPoints needs the old
            // hit points to compare with the new ones.
            const int before = actor->hitPoints;
            actor->hitPoints = r.Hex4();
            actor->maxHitPoints = r.Hex4();
            actor->magicPoints = r.Hex4();
            actor->maxMagicPoints = r.Hex4();
            int d = r.Hex4();
            int number = 0;
            std::string text;
            // The number and text are optional; without them ApplyActionResult gets 0 and an empty
            // string.
            if (r.Remaining() > 0) {
                number = r.Hex8();
                text = r.Rest(kPacketTextMax);
            }
            // A guest that has just joined may hear of a slot before its state comes: it keeps the
            // numbers and tells of nobody.
            if (actor->state <= 0) break;
            if (!IsResultCode(c)) SettleHitPoints(*actor, before);
            ApplyActionResult(0, *actor, c, d, &number, text);
            UpdateActorStatusRow(slot);
            break;
        }
        case 3: {
            int c = 0, d = 0;
            if (PayloadLength(p) > kKillDetailsFrom) {
                c = r.Hex8();
                d = r.Hex4();
            }
            // An empty slot has nobody to kill, so neither the record nor the kill happens. For a
            // live one, RecordKill comes first, while the actor is still as the fight left it.
            if (actor->state <= 0) break;
            RecordKill(slot, c, d);
            KillActor(*actor);
            break;
        }
        case 4:
            RecallPet(std::uint32_t(actor->ownerSerial));
            break;
        case 5:
            ClearActor(*actor);
            break;
        default:
            break;
    }
    return true;
}

// Records that the sender now hosts a scene of its own, then moves the local player along if it
// was in the sender's scene. The sender's fields are stored for every receiver, in the scene or
// not.
bool HandleSceneStart(const InPacket& p) {
    Hero& h = *p.hero;
    PacketReader r = Payload(p);
    h.hostingStartTick = platform::clock::TickCount();
    h.sceneHostSerial = p.sender;
    h.hostedScene = r.Hex4();
    h.campfire = r.Hex4();
    h.worldCrc = std::uint32_t(r.Hex8());
    h.avoidModifiedQuests = r.Hex4();
    Hero* local = LocalHero();
    CVessasView* view = MainView();
    if (local && local->sceneHostSerial == p.sender && view) {
        // hostedScene already holds the new value here. If the sender leads the local player's
        // party and announces scene 0, the player leaves the party as well as the scene; otherwise
        // it only leaves the scene and the map tick is asked to check the arrival afresh.
        if (local->partyLeaderSerial == p.sender && h.hostedScene == 0) {
            JoinParty(0);
            view->LeaveScene(true);
        } else {
            view->LeaveScene(false);
            TheMapTickFlags().arrivalCheck = true;
            TheMapTickFlags().arrivalArmed = false;
        }
    }
    UpdateRoster(kRosterRefreshRow, p.sender);
    return true;
}

// Ends the sender's scene in the local records. The local player's host is cleared at once, but
// leaving the scene is posted to the main window, so it runs after this handler has returned and
// the references to the host are gone.
bool HandleSceneStop(const InPacket& p) {
    p.hero->sceneHostSerial = 0;
    p.hero->sceneLocked = 0;
    Hero* local = LocalHero();
    if (local && local->sceneHostSerial == p.sender) {
        local->sceneHostSerial = 0;
        if (CMainFrame* frame = MainFrame(); frame && frame->IsWindow()) frame->PostMessage(kMsgLeaveScene);
    }
    ClearSceneHostRefs(p.sender);
    return true;
}

bool HandleGift(const InPacket& p) {
    if (!FromMyHost(p)) return true;
    PacketReader r = Payload(p);
    std::string code = r.Text(kGiftCodeMax);
    std::uint32_t party = std::uint32_t(r.Hex8());
    const Hero* local = LocalHero();
    // A nonzero party limits the gift to players whose party leader has that serial; 0 lets it
    // through to everyone in the host's scene.
    if (party != 0 && (!local || party != local->partyLeaderSerial)) return true;
    // The same code works both ways: type 'G' applies it with sign 1, the other type with -1, and
    // only 'G' is followed by an 's' packet.
    ApplyGiftCode(code, p.type == 'G' ? 1 : -1);
    if (p.type == 'G') SendPacket('s', 1);
    return true;
}

// Notes a guest's item, gold or trophy gift as its action for the round; nothing is used up or
// handed over here.
bool HandleItemUse(const InPacket& p) {
    if (!IsMySceneAndHasActor(p.sender)) return true;
    Actor* actor = SceneActor(FindSceneActor(p.sender));
    if (!actor) return true;
    PacketReader r = Payload(p);
    // The first field is an item id, a gold amount or a trophy id, by the sub-code.
    int detail = r.Hex4(), target = r.Hex4(), code = r.Hex4();
    // The range depends on the sub-code: gold runs from 1 to kGoldGiftMax, trophies from 1 to
    // kTrophyCount - 1, and any other sub-code is taken as an item id, where 0 is allowed.
    bool valid = code == kGiftGold       ? detail >= 1 && detail <= kGoldGiftMax
                 : code == kGiftTrophies ? detail >= 1 && detail < kTrophyCount
                                         : IsItem(detail);
    if (!valid || !IsActorSlot(target)) return true;
    // One choice per round: once the turn is taken, later packets are dropped and the first choice
    // stands.
    if (actor->actionStatus == kActorTurnTaken || IsGhostHero(p.hero)) return true;
    actor->actionStatus = kActorTurnTaken;
    // Sub-codes become negative action numbers: 1 gives -4, 2 gives -5 and the rest -3.
    actor->action = code == kGiftGold       ? kActionGiveGold
                    : code == kGiftTrophies ? kActionGiveTrophies
                                            : kActionUseItem;
    actor->actionTarget = target;
    actor->actionDetail = detail;
    return true;
}

// Notes which host the sender has joined and, if that is the local player, takes over the guest's
// stats and adds its actor. All fields are read and checked before the stats are written, so a
// refused packet changes only sceneHostSerial.
bool HandleJoin(const InPacket& p) {
    Hero& h = *p.hero;
    PacketReader r = Payload(p);
    std::uint32_t host = std::uint32_t(r.Hex8());
    h.sceneHostSerial = host;
    if (host != Me() || !IHostMyScene()) return true;
    std::int32_t level = r.Hex4(), attack = r.Hex4(), defence = r.Hex4(), hp = r.Hex4(), maxHp = r.Hex4(),
                 mp = r.Hex4(), maxMp = r.Hex4(), xp = r.Hex8();
    std::int32_t ab[5];
    // The packet carries the abilities in the order 0, 2, 3, 4, 1; HandleActorState reads them the
    // same way. Sorting these lines would swap the values.
    ab[0] = r.Hex2();
    ab[2] = r.Hex2();
    ab[3] = r.Hex2();
    ab[4] = r.Hex2();
    ab[1] = r.Hex2();
    std::int32_t magic = r.Hex2();
    // This field is read and dropped, to keep the hand ratio and all that follows in place.
    r.Hex2();
    std::int32_t hand = r.Hex2();
    std::int32_t held = r.Hex4();
    // Starts as zeros so that a packet without items passes the check below; the hero's equipment
    // is then left as it was.
    std::int32_t items[std::size(kJoinEquipSlots)] = {};
    bool withItems = PayloadLength(p) >= kJoinItemsFrom;
    if (withItems)
        for (std::int32_t& item : items) item = r.Hex4();
    if (level < 0 || level > kMaxLevel || !IsItem(held)) return true;
    for (std::int32_t item : items)
        if (!IsItem(item)) return true;
    h.level = level;
    h.attackTotal = NonNeg(attack);
    h.defenceTotal = NonNeg(defence);
    h.hitPoints = NonNeg(hp);
    h.maxHitPoints = NonNeg(maxHp);
    h.magicPoints = NonNeg(mp);
    h.maxMagicPoints = NonNeg(maxMp);
    h.experience = NonNeg(xp);
    for (int i = 0; i < 5; ++i) h.abilities[i] = NonNeg(ab[i]);
    h.magicRatio = NonNeg(magic);
    // A hand ratio of 0 means the remainder of the magic ratio: magic 30 with hand 0 gives 70.
    h.handRatio = hand == 0 ? 100 - h.magicRatio : NonNeg(hand);
    h.handInUse = held;
    if (withItems)
        for (std::size_t i = 0; i < std::size(kJoinEquipSlots); ++i)
            h.equipped[kJoinEquipSlots[i]] = items[i];
    // Comes after the stats are stored, since the actor is made from the hero record.
    AddHeroActor(h);
    SceneBlock* scene = Scene();
    if (scene && scene->extraMapFlags != 0) {
        std::string flags = std::to_string(scene->extraMapFlags);
        // The group line names the newcomer and must directly precede the 'W' packet it applies
        // to. The flags travel as decimal text, which HandleEffect turns back into a number for
        // the same mode.
        QFNSendKEP(kKepNextLineToGroup, std::int32_t(p.sender), "", 0);
        SendPacket('W', kModeExtraMapFlags, 0, 0, 0, flags);
    }
    if (TheSceneFightState().tacticsBattle) WelcomeTacticsJoiner(h);
    if (scene) scene->resendCountdown = 1;
    ResetActorActionStates();
    return true;
}

bool HandlePet(const InPacket& p) {
    PacketReader r = Payload(p);
    const int op = r.Hex2();
    PetActorValues v;
    v.monster = r.Hex4();
    // The list order is the packet order, so the pointers must not be rearranged; the same holds
    // for the two-digit fields below.
    for (std::int32_t* field :
         {&v.level, &v.hitPoints, &v.maxHitPoints, &v.magicPoints, &v.maxMagicPoints, &v.attack, &v.defense})
        *field = r.Hex4();
    v.experience = r.Hex8();
    for (std::int32_t* field : {&v.str, &v.sta, &v.wis, &v.dex, &v.agi}) *field = r.Hex2();
    v.reservedWord = r.Hex8();
    HostPetRequest(p.sender, op, v);
    return true;
}

// The sender's host is cleared for every receiver; only the host it left also takes its actors out
// of the scene.
bool HandleLeave(const InPacket& p) {
    p.hero->sceneHostSerial = 0;
    PacketReader r = Payload(p);
    if (std::uint32_t(r.Hex8()) != Me() || !IHostMyScene()) return true;
    RemoveActor(FindSceneActor(p.sender));
    SceneBlock* scene = Scene();
    for (int i = 0; scene && i < kSceneActors; ++i) {
        const Actor& a = scene->actors[i];
        // The guest's pets are monster actors that carry its serial as owner. Only those with hit
        // points left are removed; a pet already at 0 stays in its slot.
        if (a.state > 0 && a.serial == kMonsterSerial && std::uint32_t(a.ownerSerial) == p.sender &&
            a.hitPoints > 0)
            RemoveActor(i);
    }
    return true;
}

bool HandleButtons(const InPacket& p) {
    if (!FromMyHost(p)) return true;
    std::string text = Payload(p).Rest(kPacketTextMax);
    if (p.type == 'O')
        SetShopItems(text);
    else
        SetGameButton(std::atoi(text.c_str()));
    return true;
}

bool HandleReward(const InPacket& p) {
    // Cleared before the host check, so the sender's campfire goes out in every receiver's
    // records.
    p.hero->campfire = 0;
    if (!FromMyHost(p)) return true;
    PacketReader r = Payload(p);
    // The host sends the sides' count; only more players than monsters left is a win.
    int sides = r.Hex4(), gold = r.UHex4(), xp = r.UHex4();
    SceneBlock* scene = Scene();
    if (!scene) return true;
    // A packet without the share field leaves the scene's earlier totalShare in force, and
    // BattleOver gets that.
    if (PayloadLength(p) >= kShareFrom) scene->totalShare = r.Hex8();
    BattleOver(sides > 0, gold, xp, scene->totalShare);
    scene->rewardWait = 0;
    return true;
}

// Stores a guest's battle choice when the local player hosts the scene the guest is in. For anyone
// else the packet only raises the counter on the sender's actor, if there is one.
bool HandleBattleAction(const InPacket& p) {
    Actor* actor = SceneActor(FindSceneActor(p.sender));
    if (!IHostMyScene() || p.hero->sceneHostSerial != Me()) {
        if (actor) ++actor->actionPacketCounter;
        return true;
    }
    if (!actor || actor->actionStatus == kActorTurnTaken || IsGhostHero(p.hero)) return true;
    PacketReader r = Payload(p);
    int action = r.Hex4(), target = r.Hex4();
    std::int32_t extra0 = r.Hex8();
    std::int32_t extra1 = PayloadLength(p) > kSecondExtraFrom ? r.Hex4() : 0;
    // Negative targets pass as they are; a target of 0 or more must be an actual slot. No field of
    // the actor has been written yet at this point.
    if (!IsActorSlot(target) && target >= 0) return true;
    actor->actionStatus = kActorTurnTaken;
    actor->action = action;
    actor->actionTarget = target;
    actor->actionExtras[0] = extra0;
    actor->actionExtras[1] = extra1;
    // Both extras are kept twice, in actionExtras and under their own fields, so a change to one
    // copy has to reach the other.
    actor->skillPoints = extra0;
    actor->closeFlag = extra1;
    actor->actionDetail = kActionDetailBattle;
    return true;
}

// Applies one scene effect from the host, chosen by mode. The rest of the packet is a single text
// that each mode reads as a name, a number or a lock setting.
bool HandleEffect(const InPacket& p) {
    if (!FromMyHost(p)) return true;
    PacketReader r = Payload(p);
    int mode = r.Hex4();
    std::string text = r.Rest(kPacketTextMax);
    int number = std::atoi(text.c_str());
    switch (mode) {
        case 0:
        case 1:
        case 2:
            // SafePeerName serves only as a test here: a refused name reads empty and the sound is
            // skipped, while an accepted one is passed on as it came.
            if (!SafePeerName(text).empty()) PlaySceneSound(text, mode);
            return true;
        case 100:
            if (!SafePeerName(text).empty()) SetSceneImage(text);
            return true;
        case 101:
            SetSceneWeather(number);
            return true;
        case 102:
            SetSceneFx(number);
            return true;
        case 103:
            ApplySceneColor(number);
            return true;
        case 104:
            // Accepts either a web address that IsSceneWebAddress recognises or a name that
            // SafePeerName lets through.
            if (IsSceneWebAddress(text) || !SafePeerName(text).empty()) ShowSceneHtml(text);
            return true;
        case kModeExtraMapFlags:
            // Parsed as unsigned because flags with the top bit set, from 2147483648 up, do not
            // fit the int that atoi returns.
            if (SceneBlock* scene = Scene())
                scene->extraMapFlags = std::uint32_t(std::strtoul(text.c_str(), nullptr, 10));
            InvalidateMiniMap();
            return true;
        case 106:
            SetSceneLock(text);
            return true;
        default:
            // The slot is part of the mode: 203 turns the actor in slot 3. SceneActor answers null
            // for numbers beyond the last slot, and those are ignored.
            if (mode >= kFirstFacingMode && mode <= kLastFacingMode) {
                if (Actor* a = SceneActor(mode - kFirstFacingMode)) SetActorFacing(*a, number);
            }
            return true;
    }
}

constexpr int kSceneHeightUnits = 256;

// The host sets a guest's new destination and sends 'm' for its slot. The current position is not
// touched, only where the actor is heading.
bool HandleMoveInScene(const InPacket& p) {
    PacketReader r = Payload(p);
    std::uint32_t host = std::uint32_t(r.Hex8());
    int x = r.Hex4(), y = r.Hex4();
    if (host != Me() || !IHostMyScene()) return true;
    int slot = FindSceneActor(p.sender);
    Actor* actor = SceneActor(slot);
    if (!actor) return true;
    // A guest's walk stays on the panorama and inside the window's height.
    actor->destX = std::clamp(x, 0, GetPanoramaSpan());
    // The last allowed row is 255, so a y of 300 becomes 255 and -5 becomes 0.
    actor->destY = std::clamp(y, 0, kSceneHeightUnits - 1);
    SendPacket('m', slot);
    return true;
}

bool HandlePose(const InPacket& p) {
    if (!FromMyHost(p)) return true;
    PacketReader r = Payload(p);
    int monster = r.Hex4(), pose = r.Hex4();
    int c = 0, d = 0;
    std::string text;
    // The two numbers and the text come together or not at all; a short packet sets the pose with
    // zeros and an empty text.
    if (PayloadLength(p) >= kPoseDetailsFrom) {
        c = r.Hex4();
        d = r.Hex4();
        text = r.Rest(kPacketTextMax);
    }
    if (Actor* a = SceneActor(monster)) SetActorPose(*a, pose, c, d, text);
    return true;
}

bool HandleActorSays(const InPacket& p) {
    if (!FromMyHost(p)) return true;
    PacketReader r = Payload(p);
    int slot = r.Letter();
    std::uint32_t colour = std::uint32_t(r.Hex8());
    std::string text = r.Rest(kPacketTextMax);
    Actor* a = SceneActor(slot);
    if (!a) return true;
    SetActorBubble(*a, text, colour);
    PrintActorChat(a, text, colour);
    return true;
}

// Takes one actor's full state from the host. A state below 1 empties the slot; otherwise
// everything is read into a temporary actor, checked, and only then copied, so a refused packet
// leaves the slot as it was.
bool HandleActorState(const InPacket& p) {
    if (!FromMyHost(p)) return true;
    PacketReader r = Payload(p);
    int slot = r.Letter();
    int state = r.Letter();
    Actor* a = SceneActor(slot);
    if (!a) return true;
    if (state < 1) {
        UpdateActorStatusRow(slot);
        ClearActor(*a);
        a->state = 0;
        TraceSceneActor(slot, *a);
        return true;
    }
    Actor x{};
    x.destX = r.Hex4();
    x.destY = r.Hex4();
    x.serial = r.Hex8();
    // Level and mode share one field, the level in the low 12 bits: 0x3014 gives level 20 and mode
    // 3. The mask also keeps the level from being negative, so only its upper limit is checked
    // below.
    int levelMode = r.UHex4();
    x.level = levelMode & 0xFFF;
    x.mode = (levelMode >> 12) & 0xF;
    x.attack = NonNeg(r.Hex4());
    x.defence = NonNeg(r.Hex4());
    x.hitPoints = NonNeg(r.Hex4());
    x.maxHitPoints = NonNeg(r.Hex4());
    x.magicPoints = NonNeg(r.Hex4());
    x.maxMagicPoints = NonNeg(r.Hex4());
    x.abilities[0] = r.Hex2();
    x.abilities[2] = r.Hex2();
    x.abilities[3] = r.Hex2();
    x.abilities[4] = r.Hex2();
    x.abilities[1] = r.Hex2();
    x.magicRatio = r.Hex2();
    // The two digits are a signed byte: F6 reads as 246 and becomes -10.
    x.scale = std::int8_t(std::uint8_t(r.Hex2()));
    x.titleVariant = r.Letter();
    // Bit 0 is noCredit, bit 1 scriptBubble, bit 2 places the actor at once, bit 3 is the team and
    // bits 4 to 11 the transparency. 0x0FF8, for example, means team 1 with transparency 255.
    int flags = r.UHex4();
    x.percentA = r.Hex4();
    std::string skin = SafePeerName(r.Text(kActorTextMax));
    std::string name = r.Text(kActorTextMax);
    x.gold = NonNeg(r.Hex8());
    x.handRatio = r.Hex2();
    x.monsterId = r.Hex4();
    x.ownerSerial = r.Hex8();
    x.element = r.Hex2();
    x.spawnMode = r.Hex2();
    if (x.level > kMaxLevel || x.monsterId < 0 || x.monsterId >= kMonsterCount || x.titleVariant < 0 ||
        x.titleVariant >= kTitleVariants || x.element >= kElementCount)
        return true;
    // Must be taken before the state is stored near the end, or no actor would ever count as a
    // newcomer.
    bool wasEmpty = a->state < 1;
    a->destX = x.destX;
    a->destY = x.destY;
    a->serial = x.serial;
    a->level = x.level;
    a->mode = x.mode;
    a->attack = x.attack;
    a->defence = x.defence;
    a->hitPoints = x.hitPoints;
    a->maxHitPoints = x.maxHitPoints;
    a->magicPoints = x.magicPoints;
    a->maxMagicPoints = x.maxMagicPoints;
    for (int i = 0; i < kActorAbilities; ++i) a->abilities[i] = x.abilities[i];
    a->magicRatio = x.magicRatio;
    // Same rule as in HandleJoin: 0 stands for whatever the magic ratio leaves of 100.
    a->handRatio = x.handRatio == 0 ? 100 - x.magicRatio : x.handRatio;
    a->scale = x.scale;
    a->titleVariant = x.titleVariant;
    if (a->serial >= 1) a->skinKey = x.titleVariant;
    a->noCredit = flags & 1;
    a->scriptBubble = (flags >> 1) & 1;
    a->team = (flags >> 3) & 1;
    a->transparency = (flags >> 4) & 0xFF;
    a->percentA = x.percentA;
    CopyFixedText(a->skinName, skin);
    CopyFixedText(a->name, name);
    a->gold = x.gold;
    a->monsterId = x.monsterId;
    a->ownerSerial = x.ownerSerial;
    a->element = x.element;
    a->spawnMode = x.spawnMode;
    // Runs after the copy, so the local player's own pet is synced from the new values.
    if (a->serial == kMonsterSerial && std::uint32_t(a->ownerSerial) == Me()) SyncPetAfterFight(*a);
    if (a->serial == kMonsterSerial) CopyMonsterTexts(*a);
    if (wasEmpty) {
        // The message carries no pose: a newcomer takes the one the host's own adding gives it.
        a->pose = a->serial == kScriptActorSerial ? kPropPose : kStandingPose;
        AnnounceSceneActors(*a);
        // Newcomers start at an edge and head for destX: pets just past the right end with a
        // random offset below 32, other monsters and script actors at 0, and everyone else at the
        // right end.
        bool pet = a->serial == kMonsterSerial && a->ownerSerial != 0;
        if (pet)
            a->x = GetPanoramaSpan() + platform::GameRand().Next() % kPetPlacementSpread;
        else if (a->serial == kMonsterSerial || a->serial == kScriptActorSerial)
            a->x = 0;
        else
            a->x = GetPanoramaSpan();
        // Only monsters without an owner are marked as seen, and id 0 is left out by IsMonster.
        if (a->serial == kMonsterSerial && !pet && IsMonster(a->monsterId)) MarkMonsterSeen(a->monsterId);
        a->y = a->destY;
    }
    // Has to follow the newcomer block, because it overrides the edge position and puts the actor
    // straight at its destination.
    if (flags & 4) {
        a->x = a->destX;
        a->y = a->destY;
    }
    // Stored before the status row and the trace, which both have to show the new state.
    a->state = state;
    UpdateActorStatusRow(slot);
    TraceSceneActor(slot, *a);
    return true;
}

bool HandleHostMisc(const InPacket& p) {
    if (!FromMyHost(p)) return true;
    PacketReader r = Payload(p);
    if (p.type == 't') {
        SetAmbientTheme(r.Hex4());
    } else if (p.type == 'u') {
        std::string file = SafePeerName(r.Text(kPacketTextMax));
        int flags = r.Hex4();
        // Bit 0 of the flags is inverted for PlayMidi: 1 passes false, while 0 or 2 passes true. A
        // refused file name plays nothing.
        if (!file.empty()) PlayMidi(file, (flags & 1) == 0);
    } else {
        std::string conditions = r.Text(kPacketTextMax);
        // The text is read in its own statement first, because the order in which call arguments
        // are evaluated is not fixed.
        EnforcePartyConditions(conditions, r.Hex4());
    }
    return true;
}

bool HandleTactics(const InPacket& p) {
    PacketReader r = Payload(p);
    std::int32_t a = r.Hex8(), b = r.Hex8(), c = r.Hex8(), d = r.Hex8();
    // The top byte of the first number marks a tactics message; any other value drops the packet
    // before its texts are read.
    if ((std::uint32_t(a) >> 24) != kTacticsHandleByte) return true;
    std::string text = r.Text(kPacketTextMax);
    std::string rest = r.Rest(kPacketTextMax);
    OnTacticsMessage(p.sender, std::uint32_t(a), a, b, c, d, text, rest);
    return true;
}

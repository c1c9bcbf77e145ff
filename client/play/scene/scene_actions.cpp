/*
 * Turns clicks in the scene into the player's action for the turn. SceneClick chooses a handler by
 * the window's click mode; the handler tests the target and the rules, charges the hero, writes
 * the action fields of the player's own actor and ends in CommitAction, which marks the host's
 * turn as taken or sends a guest's packet. Refusals come ahead of the first charge, so a refused
 * click costs nothing. Right clicks and ActOnSelf prepare the window or the target and then go
 * through SceneClick as well. The scene block, the local hero and the scene window are shared with
 * the rest of the play code.
 */
#include "play/scene/scene_actions.h"

#include <cstdio>
#include <string>

#include "chat/chat_print.h"
#include "core/button_bar_numbers.h"
#include "core/frame_services.h"
#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "play/combat/action_effect.h"
#include "play/combat/conditions.h"
#include "play/combat/fight_deaths.h"
#include "play/combat/fight_rules.h"
#include "play/items/equipment_rules.h"
#include "play/items/panel_refresh.h"
#include "play/items/possessions.h"
#include "play/items/skill_training.h"
#include "play/map/quest_tokens.h"
#include "play/map/token_bits.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_click.h"
#include "play/scene/scene_hover.h"
#include "play/scene/scene_lines.h"
#include "play/scene/scene_window.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_leave.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/game_text.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {

// An actor's action is 0 for the hand, a positive spell id for a spell, or one of these negative
// codes, so the three groups cannot collide.
constexpr int kActionHand = 0;
constexpr int kActionUseItem = -3;
constexpr int kActionGiveGold = -4;
constexpr int kActionGiveTrophies = -5;
constexpr std::uint32_t kMapFlagFightersOnly = 1024;
constexpr std::uint32_t kMapFlagPetsCount = 2;
constexpr std::uint32_t kMapFlagNoItems = 1048576;
constexpr std::uint32_t kMapFlagNoTickets = 8192;
constexpr int kHandTraining = 20;
constexpr int kElementTrainingBase = 20;
constexpr int kElementTrainingPerLevel = 10;
constexpr int kSpellFlagSelfOnly = 4;
constexpr int kFriendlyElement = 0;
constexpr int kReadinessBase = 15;
constexpr int kSkillDivisor = 30;
constexpr int kWisdomScale = 200;
constexpr int kAbilityMax = 255;
constexpr int kPointsBase = 5;
constexpr int kFallbackElement = 4;
constexpr std::uint32_t kRefusalColour = 0x00FFFF;
constexpr int kItemKindPersonal = 100;
constexpr int kItemFlagPersonal = 1;
constexpr int kClickFlagsOnSelf = 1;
constexpr int kItemKindWebLink = 201;
constexpr int kMsgMissingToken = 121;
constexpr int kSkillLevelMax = 10;

// Borrowed pointers for the length of one click. When actor is set, scene and hero are set too, so
// the handlers need to test actor alone.
struct Own {
    SceneBlock* scene = nullptr;
    Actor* actor = nullptr;
    int slot = -1;
    Hero* hero = nullptr;
};

// Looks everything up afresh on each call, because the player's slot is found by serial and is not
// remembered between clicks. A missing hero or scene, or a player without a slot, leaves actor
// null.
Own OwnActor() {
    Own o;
    o.scene = PacketScene();
    o.hero = LocalHero();
    if (!o.scene || !o.hero) return o;
    o.slot = FindSceneActor(PlayerSerial());
    if (o.slot >= 0 && o.slot < kSceneActors) o.actor = &o.scene->actors[o.slot];
    return o;
}

// May be null when no scene window is registered, which callers have to allow for.
CSceneWnd* Window() {
    return TheSceneFightState().sceneWindow;
}

// Null for id 0, an id beyond the table or a record not in use, so one test covers them all. Item
// below follows the same rule.
const SpellRecord* Spell(int id) {
    const SpellRecord* spells = SpellTable();
    if (!spells || id < 1 || id >= kSpellCount || !spells[id].inUse) return nullptr;
    return &spells[id];
}

const ItemRecord* Item(int id) {
    const ItemRecord* items = ItemTable();
    if (!items || id < 1 || id >= kItemCount || !items[id].inUse) return nullptr;
    return &items[id];
}

bool IsGhost(const Actor& a) {
    return a.state == 2;
}

// A guest tells the host; the host marks its own turn as taken.
void CommitAction(Own& o, char packet, int subCode) {
    // The host runs the scene itself, so it needs no packet: the action fields already written to
    // its actor are enough.
    if (o.scene->role == kSceneHostRole) {
        o.actor->actionStatus = kActorTurnTaken;
        return;
    }
    // The status is cleared and the prompt taken down before sending, so OwnActorAwaitsAction
    // turns down a second click until the actor is asked again.
    o.actor->actionStatus = kActorNoAction;
    NotifyActionPrompt(0);
    if (packet == 'S')
        SendPacket('S');
    else
        SendPacket('I', subCode);
}

// The trophy a weapon, spell or item consumes per use: refused (with the chat line) when too few.
bool TakeTrophyCost(int trophy, int count) {
    // A trophy id of 0 or outside the table means there is no cost, which counts as paid.
    if (trophy < 1 || trophy >= kTrophyCount) return true;
    // A record that names a trophy but gives no count still costs one.
    if (count < 1) count = 1;
    if (CountTrophies(trophy) < count) {
        const TrophyRecord* trophies = TrophyTable();
        char line[160];
        std::snprintf(line, sizeof line, "You need at least %d %s to do that.", count,
                      trophies ? trophies[trophy].name : "");
        PrintChat(line, kRefusalColour);
        return false;
    }
    AddToTrophyBag(trophy, -count);
    return true;
}

// Decides whether a blow earns points and trophies. The target must be a living monster with no
// foe serial that is neither the player's pet nor an ally. A monster owned by somebody else counts
// only on maps with the pets flag.
bool IsEnemyForPoints(const Actor& me, const Actor& target) {
    if (!IsMonster(&target) || target.hitPoints <= 0 || target.foeSerial != 0) return false;
    if (target.ownerSerial == std::int32_t(PlayerSerial())) return false;
    if (IsAlly(me, target)) return false;
    return target.ownerSerial == 0 || GetCurrentMapFlags(kMapFlagPetsCount) != 0;
}

// Covers the hand and spells together, since they share the target, trophy and points rules.
// Conditions are tested first, then turn and target, then the rules of spell and map. The trophy
// cost is the last thing that can refuse; from there on the hero is changed and the action goes
// out.
ClickResult ActAttackOrSpell(Own& o, SceneClickMode mode) {
    Actor& me = *o.actor;
    SceneBlock& scene = *o.scene;
    const ConditionCounts cond = CountConditionKinds(me);
    if (mode == SceneClickMode::kAttack && cond.cannotAttack) {
        ShowGameMessage(kMsgHandNumb);
        return ClickResult::kRefused;
    }
    if (mode == SceneClickMode::kSpell && cond.cannotCast) {
        ShowGameMessage(kMsgGagged);
        return ClickResult::kRefused;
    }
    // These cases give kNothing without a message: it is not the player's turn, or the actor
    // cannot act at all.
    if (IsGhost(me) || !OwnActorAwaitsAction() || me.hitPoints < 1) return ClickResult::kNothing;
    const int target = scene.selectedTarget;
    if (target < 0 || target >= kSceneActors || scene.actors[target].state < 1) return ClickResult::kNothing;
    Actor& other = scene.actors[target];
    int action = kActionHand;
    bool friendly = false, summon = false;
    const SpellRecord* spell = nullptr;
    if (mode == SceneClickMode::kSpell) {
        const int id = SelectedSpellSlot();
        // Passing this test also proves that Spell(id) is not null, which the lines below rely on.
        if (!CanCastSelectedSpell(me, id)) return ClickResult::kRefused;
        spell = Spell(id);
        if (spell->tokenRequired > 0 && !HasToken(spell->tokenRequired)) return ClickResult::kRefused;
        action = id;
        // An element of 0 marks a spell that helps. Friendly and summoning spells skip the harm
        // and player-versus-player tests further down and earn no points.
        friendly = spell->element == kFriendlyElement;
        summon = spell->summonMonster > 0;
    } else if (const ItemRecord* weapon = Item(me.weapon); weapon && weapon->spell > 0) {
        // A weapon that carries a spell is judged by that spell, so one with a helpful spell may
        // be used on friends. The action itself remains a hand attack.
        if (const SpellRecord* s = Spell(weapon->spell)) {
            friendly = s->element == kFriendlyElement;
            summon = s->summonMonster > 0;
        }
    }
    // A hand attack on another player is refused while the link is reported lost; spells and
    // attacks on monsters are not affected.
    if (IsPlayerActor(&other) && action == kActionHand && LinkReportedLost()) {
        ShowGameMessage(kMsgLagKill);
        return ClickResult::kRefused;
    }
    // Where only pets fight, a player strikes no one, monster or player.
    if (!friendly && GetCurrentMapFlags(kMapFlagFightersOnly)) {
        ShowGameMessage(kMsgNoFightHere);
        return ClickResult::kRefused;
    }
    if (spell && (spell->flags & kSpellFlagSelfOnly) && target != o.slot) {
        ShowGameMessage(kMsgSelfOnly);
        return ClickResult::kRefused;
    }
    // The harm test comes before any trophy is taken, so a refused action costs nothing.
    if (!friendly && !summon && (target == o.slot || other.hitPoints <= 0)) return ClickResult::kNothing;
    // A blow the player-versus-player rule would turn aside anyway (a friend beside one after the
    // fight, say) is not sent: it would spend the turn and train the hand on nothing.
    Actor attacker = me;
    // Set on a local copy, so the rule sees the hero's current standing without changing the actor
    // in the scene.
    attacker.playerKiller = ActorPlayerKiller(*o.hero);
    if (!friendly && !summon && IsPlayerActor(&other) && PkRuleShieldsPlayer(other, attacker)) {
        ShowSceneRefusal("You cannot attack " + std::string(FixedText(other.name, sizeof other.name)) +
                         " here.");
        return ClickResult::kRefused;
    }
    int consumed = 0, consumedCount = 0, made = 0, madeCount = 0;
    // A cast uses the spell's trophies alone; the weapon in hand is charged and pays out only for
    // a hand attack.
    if (spell) {
        consumed = spell->trophyConsumed, consumedCount = spell->trophyConsumedCount;
        made = spell->trophyMade, madeCount = spell->trophyMadeCount;
    } else if (const ItemRecord* weapon = Item(me.weapon)) {
        consumed = weapon->trophyConsumed, consumedCount = weapon->trophyConsumedCount;
        made = weapon->trophyMade, madeCount = weapon->trophyMadeCount;
    }
    // Nothing below this line refuses, so the trophies are not taken for an action that then
    // fails.
    if (!TakeTrophyCost(consumed, consumedCount)) return ClickResult::kRefused;
    if (!friendly && !summon && IsEnemyForPoints(me, other)) {
        // Points grow with ability 1, capped at 255: a value of 51 gives 51 * 200 / 255 + 5 = 45,
        // and the cap gives 205.
        AddUnspentPoints(*o.hero,
                         std::min(me.abilities[1], kAbilityMax) * kWisdomScale / kAbilityMax + kPointsBase);
        ++o.hero->actionCount;
        // The trophy a weapon or spell makes is earned only on a target that counts for points. A
        // count of 0 still makes one.
        if (made >= 1 && made < kTrophyCount) AddToTrophyBag(made, std::max(1, madeCount));
    }
    const std::uint32_t now = platform::clock::TickCount();
    SceneFightState& fight = TheSceneFightState();
    if (action == kActionHand) {
        // The hand that holds the weapon (the native one when bare), not the weapon's item id.
        const int h = std::clamp(GetWeaponSlot() - kFirstHandSlot, 0, kHeroHands - 1);
        // Readiness is worked out from the last attack's tick, so it has to be read before
        // lastAttackTick is moved on below. Hand and spell keep separate ticks and do not slow
        // each other.
        const int ready = ReadinessPercent(now, fight.lastAttackTick, me.abilities[3]);
        // Readiness scales the hand's points: ready 45 with 60 points gives (45 + 15) * 60 / 30 =
        // 120.
        me.skillPoints = (ready + kReadinessBase) * o.hero->handPP[h] / kSkillDivisor;
        // Hitting a prop is allowed but trains nothing.
        if (!IsProp(&other)) {
            TrainHand(h, kHandTraining);
            ++o.hero->actionCount;
        }
        fight.lastAttackTick = now;
        const CSceneWnd* wnd = Window();
        // For the hand the flag says whether the target stands inside the window's melee
        // rectangle, 0 without a window. For a spell it is a random bit.
        me.closeFlag = wnd && wnd->meleeRect.Contains({other.screenX, other.screenY}) ? 1 : 0;
    } else {
        int e = spell->element;
        // An element outside the hero's table is trained and measured as element 4, the same
        // substitute CanCastSelectedSpell uses, so both look at the same skill.
        if (e < 0 || e >= kHeroElements) e = kFallbackElement;
        const int ready = ReadinessPercent(now, fight.lastSpellTick, me.abilities[1]);
        me.skillPoints = (ready + kReadinessBase) * o.hero->elementPP[e] / kSkillDivisor;
        if (!IsProp(&other)) {
            // Higher spells train more: level 3 gives 3 * 10 + 20 = 50.
            TrainElement(e, spell->level * kElementTrainingPerLevel + kElementTrainingBase);
            ++o.hero->actionCount;
        }
        fight.lastSpellTick = now;
        me.closeFlag = platform::GameRand().Next() & 1;
    }
    // All action fields have to be filled before CommitAction, because a guest's packet goes out
    // from there and this function hands it no values of its own.
    me.action = action;
    me.actionTarget = target;
    me.actionExtras[0] = me.skillPoints;
    me.actionExtras[1] = me.closeFlag;
    CommitAction(o, 'S', 0);
    return ClickResult::kActed;
}

// Class ids start at 1 while the table starts at 0, so class 3 is read from classes[2]. Other ids,
// and actors that are not players, refuse nothing here.
bool GiftRefusedByClass(const Actor& other) {
    const ClassRecord* classes = ClassTable();
    return IsPlayerActor(&other) && classes && other.classId >= 1 && other.classId <= kClassCount &&
           classes[other.classId - 1].noGifts;
}

// Gifts to another: refused by the class or by the world.
bool GiftRefused(const Actor& other, bool gold) {
    // The class rule stops gifts of each kind, the world's setting stops gold alone, and both
    // apply to players only.
    if (GiftRefusedByClass(other) || (IsPlayerActor(&other) && gold && TheWorldConfig().noGivingGP)) {
        ShowGameMessage(kMsgRefusesGifts);
        return true;
    }
    // A prop still showing its last change has not taken the previous gift in yet.
    if (IsProp(&other) && other.lastChangeTick != 0) {
        ShowGameMessage(kMsgTryLater);
        return true;
    }
    return false;
}

// A ticket moves the whole party, so only its leader uses one, never in the middle of a fight,
// and only where the world lets it work.
bool TicketRefused(const Own& o, const ItemRecord& item) {
    // A leader serial of 0 means the hero is in no party, so a lone player may use the ticket.
    const std::uint32_t leader = o.hero->partyLeaderSerial;
    if (leader != 0 && leader != PlayerSerial()) {
        ShowGameMessage(kMsgPartyLeaderOnly);
        return true;
    }
    if (IsFleeBlocked()) {
        ShowGameMessage(kMsgTooSoon);
        return true;
    }
    // A ticket whose ticketOnlyInScene is 0 works in any scene; otherwise the number must equal
    // the current script scene.
    if (GetCurrentMapFlags(kMapFlagNoTickets) ||
        (item.ticketOnlyInScene != 0 && item.ticketOnlyInScene != o.scene->scriptScene)) {
        ShowGameMessage(kMsgNotHere);
        return true;
    }
    return false;
}

// Uses the selected item on the player or gives it to another actor; the target alone decides
// which. Using it asks for level, token and ticket rules, giving it asks whether the receiver
// takes gifts. The trophy cost applies to both.
ClickResult ActItem(Own& o) {
    Actor& me = *o.actor;
    SceneBlock& scene = *o.scene;
    if (IsGhost(me) || !OwnActorAwaitsAction()) return ClickResult::kNothing;
    const int target = scene.selectedTarget;
    // The items window's selection is the item a click uses.
    const int id = GetCurrentItem();
    const ItemRecord* item = Item(id);
    if (target < 0 || target >= kSceneActors || !item || GetItemCount(o.hero, id) < 1)
        return ClickResult::kNothing;
    if (GetCurrentMapFlags(kMapFlagNoItems)) return ClickResult::kNothing;
    // This looks at the player's own hit points and not at the target, so a fallen player can
    // neither use a healing item nor hand one over.
    if (me.hitPoints <= 0 && (item->hpRestored > 0 || item->mpRestored > 0)) return ClickResult::kNothing;
    // An item without a price cannot be used or given, apart from tickets and web links.
    if (item->price <= 0 && item->kind != kItemKindTicket && item->kind != kItemKindWebLink)
        return ClickResult::kNothing;
    const Actor& other = scene.actors[target];
    if (target != o.slot) {
        if (GiftRefused(other, false)) return ClickResult::kRefused;
        // Kinds from 100 up, and items with the personal flag, can be used by their owner but not
        // given away.
        if (item->kind >= kItemKindPersonal || (item->flags & kItemFlagPersonal)) {
            ShowGameMessage(kMsgPersonalUse);
            return ClickResult::kRefused;
        }
    } else {
        // Level and token are asked for only when the player uses the item, so an item above the
        // hero's level can still be given.
        if (item->level > o.hero->level) {
            ShowGameMessage(kMsgLevelTooLow);
            return ClickResult::kRefused;
        }
        // Equipment, the kinds from kItemKindFirstEquip to 99, has to be worn rather than used, so
        // a click with it on oneself is turned down.
        if (item->kind >= kItemKindFirstEquip && item->kind < kItemKindPersonal) {
            PrintChatAndSceneLine("Um, that's not how you use that, try EQUIPPING it or something.",
                                  kRefusalColour);
            return ClickResult::kRefused;
        }
        if (item->kind == kItemKindTicket && TicketRefused(o, *item)) return ClickResult::kRefused;
        if (item->tokenRequired > 0 && !HasToken(item->tokenRequired)) {
            ShowGameMessage(kMsgMissingToken);
            return ClickResult::kRefused;
        }
    }
    // An item that says it consumes trophies takes them, or is refused as a weapon or spell would be.
    if (!TakeTrophyCost(item->trophyConsumed, item->trophyConsumedCount)) return ClickResult::kRefused;
    me.action = kActionUseItem;
    me.actionDetail = id;
    me.actionTarget = target;
    // Only priced items are used up; a ticket or web link with no price stays in the bag. A gift
    // also adds its price to the hero's total of gold given.
    if (item->price > 0) {
        AddItemCount(*o.hero, id, -1);
        if (target != o.slot) AddGoldGiven(*o.hero, item->price);
    }
    RefreshItemsWindow(id);
    // The hero is saved before the action is committed, so the saved file already lacks the item
    // when the host is told.
    SaveHeroFile(CurrentWorldName(), *o.hero);
    CommitAction(o, 'I', kGiftSubItem);
    return ClickResult::kActed;
}

// The amount comes from the window and is checked against the hero's purse, so gold cannot drop
// below zero here. Giving to oneself does nothing.
ClickResult ActGiveGold(Own& o, CSceneWnd& wnd) {
    Actor& me = *o.actor;
    SceneBlock& scene = *o.scene;
    const int amount = wnd.giveAmount;
    const int target = scene.selectedTarget;
    if (amount < 1 || amount > o.hero->gold || target < 0 || target >= kSceneActors)
        return ClickResult::kNothing;
    if (target == o.slot) return ClickResult::kNothing;
    if (GiftRefused(scene.actors[target], true)) return ClickResult::kRefused;
    me.action = kActionGiveGold;
    me.actionDetail = amount;
    me.actionTarget = target;
    o.hero->gold -= amount;
    AddGoldGiven(*o.hero, amount);
    SaveHeroFile(CurrentWorldName(), *o.hero);
    CommitAction(o, 'I', kGiftSubGold);
    // Back to walking after one gift, so the next click does not give the same amount again.
    wnd.clickMode = SceneClickMode::kWalk;
    return ClickResult::kActed;
}

ClickResult ActGiveTrophies(Own& o, CSceneWnd& wnd) {
    Actor& me = *o.actor;
    SceneBlock& scene = *o.scene;
    const int target = scene.selectedTarget;
    ClickResult result = ClickResult::kNothing;
    // The order of this chain matters: RemoveFromSlot really takes the trophies, so it stands last
    // and runs only when the other tests have passed. GiftRefused before it may show a message.
    if (wnd.trophyCount >= 1 && me.hitPoints >= 1 && target >= 0 && target < kSceneActors &&
        target != o.slot && !GiftRefused(scene.actors[target], false) &&
        RemoveFromSlot(wnd.trophySlot, wnd.trophyId, wnd.trophyCount)) {
        me.action = kActionGiveTrophies;
        me.actionDetail = wnd.trophyId;
        me.actionTarget = target;
        SaveHeroFile(CurrentWorldName(), *o.hero);
        CommitAction(o, 'I', kGiftSubTrophies);
        result = ClickResult::kActed;
    }
    // A failed gift clears the count and returns to walking, while a successful one leaves the
    // window in giving mode.
    if (result != ClickResult::kActed) {
        wnd.trophyCount = 0;
        wnd.clickMode = SceneClickMode::kWalk;
    }
    return result;
}

// Translates the walk code's answer into a click result. Without a window the client size passed
// on is 0 by 0.
ClickResult Walk(int x, int y) {
    const CSceneWnd* wnd = Window();
    const int w = wnd ? wnd->ClientWidth() : 0, h = wnd ? wnd->ClientHeight() : 0;
    switch (SceneWalkClick(x, y, w, h)) {
        case WalkClick::kWalked:
            return ClickResult::kWalked;
        case WalkClick::kBubbleCleared:
            return ClickResult::kBubbleCleared;
        case WalkClick::kParalyzed:
            return ClickResult::kRefused;
        default:
            return ClickResult::kNothing;
    }
}

}  // namespace

// Sends a gift back through the normal action fields, but asks neither for the player's turn nor
// for a click. Nothing is taken from the hero here, so it suits only a gift that has not been
// added to the hero.
bool ReturnGiftToGiver(int giverSlot, int subCode, int detail) {
    Own o = OwnActor();
    if (!o.actor || IsGhost(*o.actor) || giverSlot == o.slot || giverSlot < 0 || giverSlot >= kSceneActors)
        return false;
    const Actor& giver = o.scene->actors[giverSlot];
    // A giver that refuses gifts would send it straight back again.
    if (giver.state < 1 || !IsPlayerActor(&giver) || GiftRefusedByClass(giver)) return false;
    Actor& me = *o.actor;
    // A sub code that is neither gold nor trophies is treated as an item.
    me.action = subCode == kGiftSubGold       ? kActionGiveGold
                : subCode == kGiftSubTrophies ? kActionGiveTrophies
                                              : kActionUseItem;
    me.actionDetail = detail;
    me.actionTarget = giverSlot;
    CommitAction(o, 'I', subCode);
    return true;
}

// True once the actor has been asked for a choice and the prompt has been up for kPromptSettleMs,
// so a click made just as the prompt appears does not become the action. The unsigned subtraction
// stays right when the tick counter wraps.
bool OwnActorAwaitsAction() {
    Own o = OwnActor();
    if (!o.actor || o.actor->actionStatus != kActorAwaitingChoice) return false;
    const CSceneWnd* wnd = Window();
    if (wnd && wnd->prompted && platform::clock::TickCount() - wnd->promptTick < kPromptSettleMs)
        return false;
    return true;
}

ClickResult SceneClick(int x, int y) {
    CSceneWnd* wnd = Window();
    SceneFightState& fight = TheSceneFightState();
    if (fight.tacticsBattle) return ClickResult::kNothing;
    Own o = OwnActor();
    if (!o.scene) return ClickResult::kNothing;
    if (o.actor) CountConditionKinds(*o.actor);
    PlayerActivityFlag() = true;
    // A missing window counts as walking, so the handlers reached below can use wnd without a
    // test.
    const SceneClickMode mode = wnd ? wnd->clickMode : SceneClickMode::kWalk;
    // Walking is settled before the actor test, because it does not need the player's actor from
    // this function.
    if (mode == SceneClickMode::kWalk) return Walk(x, y);
    if (!o.actor) return ClickResult::kNothing;
    ClickResult result = ClickResult::kNothing;
    switch (mode) {
        case SceneClickMode::kAttack:
        case SceneClickMode::kSpell:
            result = ActAttackOrSpell(o, mode);
            break;
        case SceneClickMode::kItem:
            result = ActItem(o);
            break;
        case SceneClickMode::kGiveGold:
            result = ActGiveGold(o, *wnd);
            break;
        case SceneClickMode::kGiveTrophies:
            result = ActGiveTrophies(o, *wnd);
            break;
        default:
            break;
    }
    // Depends on the order of SceneClickMode: the item mode and those declared after it refresh
    // the cursor, since their handlers may have changed the mode or the selection.
    if (mode >= SceneClickMode::kItem) wnd->UpdateCursor();
    SetSceneMessageLine(kFloatingLine, kFloatingLine, "", 0);
    return result;
}

// A right click on a prop first offers itself to the scene's script and otherwise becomes a walk
// click, whatever mode the window is in.
ClickResult SceneRightClick(int x, int y) {
    CSceneWnd* wnd = Window();
    SceneBlock* scene = PacketScene();
    if (!scene || TheSceneFightState().tacticsBattle) return ClickResult::kNothing;
    // At least 1, because both sizes are divisors in the percentages below.
    const int w = wnd ? std::max(1, wnd->ClientWidth()) : 1, h = wnd ? std::max(1, wnd->ClientHeight()) : 1;
    const int target = scene->selectedTarget;
    if (target >= 0 && target < kSceneActors && scene->actors[target].state >= 1) {
        const Actor& a = scene->actors[target];
        constexpr int kPercent = 100;
        SetSceneScriptNumber("event.monsterIndex", target);
        // Scripts get positions in percent of the window, so they do not depend on its size: x =
        // 320 in a window 640 wide is 50. event.dx and event.dy are measured from the actor and
        // may be negative.
        SetSceneScriptNumber("event.x", x * kPercent / w);
        SetSceneScriptNumber("event.y", y * kPercent / h);
        SetSceneScriptNumber("event.dx", (x - a.screenX) * kPercent / w);
        SetSceneScriptNumber("event.dy", (y - a.screenY) * kPercent / h);
        if (IsProp(&a)) {
            const int number = FindScriptActorNumber(target);
            SetSceneScriptNumber("event.actor", number);
            SetSceneScriptNumber("event.actorVisible", scene->clickFlags[0]);
            SetSceneScriptNumber("event.inActorX", scene->clickFlags[1]);
            SetSceneScriptNumber("event.inActorY", scene->clickFlags[2]);
            char label[48];
            std::snprintf(label, sizeof label, "@eventActorClick%d", number);
            // The numbers above must be set before the jump, as the label's code may read them.
            // Without such a label the click goes on as a walk.
            if (JumpToSceneLabel(wnd, label)) return ClickResult::kEvent;
        }
    }
    ClickResult result;
    if (wnd) {
        const SceneClickMode mode = wnd->clickMode;
        // SceneClick reads the mode from the window, so walking is forced for this one call and
        // the player's chosen mode is put back afterwards.
        wnd->clickMode = SceneClickMode::kWalk;
        result = SceneClick(x, y);
        wnd->clickMode = mode;
        wnd->UpdateCursor();
    } else {
        result = Walk(x, y);
    }
    return result;
}

// Uses the selected item on the player as if the own figure had been clicked. It works only in
// item mode, and the answer is -1 whether or not anything was done.
int ActOnSelf() {
    CSceneWnd* wnd = Window();
    Own o = OwnActor();
    if (!wnd || !o.actor || TheSceneFightState().tacticsBattle || wnd->clickMode != SceneClickMode::kItem)
        return -1;
    // Target and click flags are normally left by the pointer, so they are set by hand before the
    // click is made at the centre of the figure's rectangle.
    o.scene->selectedTarget = o.slot;
    for (std::int32_t& f : o.scene->clickFlags) f = kClickFlagsOnSelf;
    const std::int32_t* r = o.actor->spriteRect;
    SceneClick((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
    return -1;
}

// Shows the reason for a refusal, testing selection, magic points and skill in that order. It
// takes no magic points. The hero's points in the spell's element become a level of at most 10,
// which must reach the spell's level.
int CanCastSelectedSpell(const Actor& actor, int spell) {
    const SpellRecord* s = Spell(spell);
    if (spell < 1 || !s) {
        ShowGameMessage(kMsgSelectSpell);
        return 0;
    }
    if (actor.magicPoints < s->mpCost) {
        ShowGameMessage(kMsgNoMp);
        return 0;
    }
    const Hero* me = LocalHero();
    const int e = s->element >= 0 && s->element < kHeroElements ? s->element : kFallbackElement;
    if (!me || SkillLevelFromPoints(me->elementPP[e], kSkillLevelMax) < s->level) {
        ShowGameMessage(kMsgSkillTooLow);
        return 0;
    }
    return 1;
}

// The silent counterpart, which shows no message. It asks whether the hero knows the spell and has
// the magic points, and leaves out the skill level that CanCastSelectedSpell tests.
int IsSpellCastable(int spell) {
    const SpellRecord* s = Spell(spell);
    const Hero* me = LocalHero();
    Own o = OwnActor();
    if (!s || !me || !o.actor) return 0;
    if (!TestBit(me->knownSpells, spell, kHeroKnownSpellBits)) return 0;
    return o.actor->magicPoints >= s->mpCost ? 1 : 0;
}

void PrintGameMessage(int n, std::uint32_t colour, int flag) {
    PrintChatAndSceneLine(GameText(n), colour, flag);
}

/*
 * Turns the action held in the scene block into particles and sounds. StepActionEffect runs per
 * tick: it drops an action whose time is over, otherwise asks ActionEffectStep for the current
 * point and spawns particles there. ActionEffectStep takes the position from EffectPathPoint and
 * plays the sounds as phases come up. Because it may run many times in one tick, a shared
 * StepSounds record, tied to the action's start tick, remembers what has already been played.
 */
#include "play/combat/effect_step.h"

#include <string>

#include "platform/clock.h"
#include "play/combat/action_effect.h"
#include "play/combat/particles.h"
#include "play/combat/perform_action.h"
#include "play/play_rules.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

struct StepSounds {
    std::uint32_t action = 0;  // the start tick of the action they belong to
    // Tells a record never filled from one whose action really began at tick 0.
    bool known = false;
    bool flight = false;
    bool impact = false;
    bool hurt = false;
    int impactSteps = 0;
};
StepSounds& Sounds() {
    static StepSounds sounds;
    return sounds;
}

// Ids outside 1 to kSpellCount - 1, unused records and an unloaded table give null, which callers
// take as no path style and no sound.
const SpellRecord* SpellAt(int id) {
    const SpellRecord* spells = SpellTable();
    return spells && id >= 1 && id < kSpellCount && spells[id].inUse ? &spells[id] : nullptr;
}

bool IsGift(int action) {
    return action == kActionItem || action == kActionGold || action == kActionTrophies;
}

void Play(std::string_view name) {
    if (!name.empty()) PlaySoundByName(name);
}

// For an item, extra is the item's id. A web link item, or one without a sound of its own, falls
// back to the common use sound. A hand attack borrows the strike sound of the weapon's spell, and
// an empty result stays silent in Play.
std::string ImpactSound(int action, int extra, const Actor& attacker) {
    if (action == kActionGold) return kGoldSound;
    if (action == kActionTrophies) return kTrophySound;
    if (action == kActionItem) {
        const ItemRecord* items = ItemTable();
        if (items && extra >= 1 && extra < kItemCount) {
            const ItemRecord& item = items[extra];
            std::string own(FixedText(item.sound, sizeof item.sound));
            if (item.kind != kWebLinkItemKind && !own.empty()) return own;
        }
        return kUseItemSound;
    }
    const SpellRecord* s = SpellAt(action == kActionHand ? WeaponSpell(attacker) : action);
    return s ? std::string(FixedText(s->strikeSound, sizeof s->strikeSound)) : std::string();
}

// Negative codes are hidden, except the gift codes, which pass whatever their sign.
bool ActionShown(int code) {
    return code >= 0 || IsGift(code);
}

}  // namespace

EffectPhase ActionEffectStep(int action, int attackerSlot, int targetSlot, std::uint32_t startTick, int& x,
                             int& y, int& jitter) {
    const SceneBlock* scene = PacketScene();
    const Actor* a = SceneActor(attackerSlot);
    const Actor* t = SceneActor(targetSlot);
    // With no scene or an empty slot the outputs keep the caller's values and no sound is played.
    if (!scene || !a || !t) return EffectPhase::kImpact;
    StepSounds& sounds = Sounds();
    // A new start tick means a new action, so the whole record is reset and its sounds may play
    // again.
    if (!sounds.known || sounds.action != startTick) sounds = StepSounds{startTick, true};
    // Unsigned subtraction stays right when the tick counter wraps: start 0xFFFFFFF0 and now 0x10
    // give 32.
    const int t0 = int(std::uint32_t(platform::clock::TickCount() - startTick));
    const EffectKind kind = IsGift(action)          ? EffectKind::kGift
                            : action == kActionHand ? EffectKind::kHand
                                                    : EffectKind::kSpell;
    const SpellRecord* spell = kind == EffectKind::kSpell ? SpellAt(action) : nullptr;
    EffectPoint p;
    const EffectPhase phase = EffectPathPoint(kind, spell ? spell->pathStyle : 0, t0, scene->actionDuration,
                                              a->screenX, a->screenY, t->screenX, t->screenY, p);
    // The flag is set even if there is no sound to play, so the lookup is made once per action.
    if (phase == EffectPhase::kFlight && !sounds.flight) {
        sounds.flight = true;
        Play(kind == EffectKind::kGift ? std::string(kTossSound)
             : spell                   ? std::string(FixedText(spell->travelSound, sizeof spell->travelSound))
                                       : std::string());
    }
    if (phase == EffectPhase::kImpact) {
        if (!sounds.impact) {
            sounds.impact = true;
            Play(ImpactSound(action, scene->actionExtra, *a));
        }
        // Every second impact step; once per action.
        if (++sounds.impactSteps % 2 == 0 && !sounds.hurt && scene->pendingEffect != 0) {
            sounds.hurt = true;
            // The sign of pendingEffect chooses the sound: below 0 the target is hurt and cries
            // out, above 0 it is healed. While it is still 0, the check comes round again on each
            // later even step.
            if (scene->pendingEffect < 0) {
                std::string pain(FixedText(t->painSound, sizeof t->painSound));
                Play(pain.empty() ? MakeRandomVariantName("pain", ".wav", kPainSounds) : pain);
            } else {
                PlaySoundId(kHealSoundId, 1, 0);
            }
        }
    }
    x = p.x;
    y = p.y;
    jitter = p.jitter;
    return phase;
}

void StepActionEffect(std::uint32_t now) {
    SceneBlock* scene = PacketScene();
    if (!scene || !ActionShown(scene->actionCode)) return;
    // Compared unsigned, so tick wrap does no harm. The effect still shows when the elapsed time
    // equals the duration.
    if (std::uint32_t(now - scene->actionStartTick) > std::uint32_t(scene->actionDuration)) {
        ClearActionEffect();
        return;
    }
    const ParticlePool& pool = ThePool(PoolId::kActionEffect);
    int x = 0, y = 0, jitter = 0;
    const EffectPhase phase = ActionEffectStep(scene->actionCode, scene->actionAttacker, scene->actionTarget,
                                               scene->actionStartTick, x, y, jitter);
    int steps = 1;
    // A capacity of 121 gives 12 particles a tick in flight and 200 gives 20; smaller pools and
    // the other phases get one.
    if (phase == EffectPhase::kFlight && pool.capacity >= kManyParticles)
        steps = pool.capacity / kFlightStepsDivisor;
    SpawnActionParticle(x, y, jitter);
    // The point is worked out again for each extra particle, so random flight patterns scatter
    // them instead of stacking them. The loop starts at 1 because one particle is already out.
    for (int i = 1; i < steps; ++i) {
        ActionEffectStep(scene->actionCode, scene->actionAttacker, scene->actionTarget,
                         scene->actionStartTick, x, y, jitter);
        SpawnActionParticle(x, y, jitter);
    }
}

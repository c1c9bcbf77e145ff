/*
 * Turns the text command stored on a pet into its next move. ExecutePetCommand matches the leading
 * word, reads a spell where the word takes one, then reads a target from what is left, so the
 * order in the text is word, spell, target. The results go into the pet's action and actionTarget,
 * and three flags tell the caller what has been settled. Flags that a command does not settle keep
 * the caller's values.
 */
#include "play/combat/pet_commands.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat_print.h"
#include "platform/game_random.h"
#include "platform/types.h"
#include "play/combat/action_effect.h"
#include "play/combat/fight_rules.h"
#include "play/combat/monster_spells.h"
#include "play/play_rules.h"
#include "play/scene/scene_actors.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

enum class Command { kFollow, kAttack, kHeal, kCast, kList };
enum class TargetKind { kNone, kEnemy, kFriend };

// One command word. When takesSpell is set, a spell is read before the target; kind limits which
// actors the target text can pick.
struct Word {
    std::string_view text;
    Command command;
    bool takesSpell;
    TargetKind kind;
};

// "HEEL TO" is tried before "HEEL" so that its target is read after it.
constexpr Word kWords[] = {
    {"HEEL TO", Command::kFollow, false, TargetKind::kNone},
    {"HEEL", Command::kFollow, false, TargetKind::kNone},
    {"BITE", Command::kAttack, false, TargetKind::kEnemy},
    {"HIT", Command::kAttack, false, TargetKind::kEnemy},
    {"ATTACK", Command::kAttack, false, TargetKind::kEnemy},
    {"HEAL", Command::kHeal, false, TargetKind::kFriend},
    {"USE", Command::kCast, true, TargetKind::kNone},
    {"DUMP", Command::kList, true, TargetKind::kNone},
};
// Limits how many ids of a "#" list are taken; the rest of the list is ignored.
constexpr std::size_t kMaxListedSpells = 64;
constexpr platform::Colour kPetColour = platform::Rgb(160, 255, 160);

// An empty prefix does not match. Otherwise a spell record with an empty name would match whatever
// was typed.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.empty() || text.size() < prefix.size()) return false;
    // The casts are needed because toupper is undefined for negative char values.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string_view SkipBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// With forCast false this answers for the spell list: the cost is ignored and summoning spells are
// left out. With it true, the pet must have the magic points, and summoning needs the flag in the
// monster table.
bool PetMayCast(const Actor& pet, const SpellRecord& s, bool forCast) {
    if (!s.inUse || (s.flags & kSpellFlagNotForMonsters)) return false;
    // Spells of element 0 are reserved for pets of element 0.
    if (s.element == 0 && pet.element != 0) return false;
    if (IsSummonPower(s.damage) && (!forCast || !(MonsterFlags(pet) & kMonsterFlagSummons))) return false;
    if (forCast && s.mpCost > pet.magicPoints) return false;
    return CanMonsterCastSpell(s.element, s.level, pet.element, pet.abilities[1],
                               (MonsterFlags(pet) & kMonsterFlagOwnElement) != 0);
}

// The spell the text names, 0 for none; the text moves past it.
int ReadSpell(std::string_view& text) {
    const SpellRecord* spells = SpellTable();
    if (!spells) return 0;
    // A "#" starts a comma list from which one id is drawn. "#3,7,12 me" draws among 3, 7 and 12
    // and leaves " me" for the target.
    if (!text.empty() && text.front() == '#') {
        std::size_t end = text.find(' ');
        std::string list(text.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
        std::vector<int> ids;
        std::size_t start = 0;
        while (start <= list.size() && ids.size() < kMaxListedSpells) {
            const std::size_t comma = list.find(',', start);
            // On the last entry comma is npos, so the length is huge and substr cuts it at the end
            // of the list.
            const int id = std::atoi(list.substr(start, comma - start).c_str());
            // Bad ids are kept as 0 and take part in the draw, so "#5,x" names no spell about half
            // the time.
            ids.push_back(id >= 1 && id < kSpellCount ? id : 0);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (ids.empty()) return 0;
        return ids[std::size_t(platform::GameRand().Next()) % ids.size()];
    }
    for (int id = 1; id < kSpellCount; ++id) {
        const SpellRecord& s = spells[id];
        const std::string_view name = FixedText(s.name, sizeof s.name);
        // Ids run upwards, so the lowest one whose name begins the text is taken.
        if (!s.inUse || !StartsWithNoCase(text, name)) continue;
        // Moves past the name so that the caller can read the target from the remainder.
        text.remove_prefix(name.size());
        return id;
    }
    return 0;
}

bool Living(const Actor& a) {
    return a.state >= 1 && a.state != 2;
}

// Lists the slots a command may aim at, in slot order. Friends may be dead, enemies must be living
// with hit points left, and kNone takes whoever has a state of 1 or more.
std::vector<int> Candidates(const Actor& pet, TargetKind kind) {
    std::vector<int> out;
    const SceneBlock* scene = PacketScene();
    if (!scene) return out;
    for (int i = 0; i < kSceneActors; ++i) {
        const Actor& c = scene->actors[i];
        if (c.state < 1) continue;
        bool enemy = false, ally = false;
        CanTarget(c, pet, kTargetAnyone, enemy, ally);
        if (kind == TargetKind::kFriend && !ally) continue;
        if (kind == TargetKind::kEnemy && (!enemy || !Living(c) || c.hitPoints < 1)) continue;
        out.push_back(i);
    }
    return out;
}

// The slot the target word names, -1 for none.
int ReadTarget(const Actor& pet, int petSlot, std::string_view text, TargetKind kind) {
    text = SkipBlanks(text);
    // The "on" is optional, so "Fireball on me" and "Fireball me" read alike.
    if (StartsWithNoCase(text, "on ")) text = SkipBlanks(text.substr(3));
    // No target text gives -1, which leaves the choice to the command or to the caller.
    if (text.empty()) return -1;
    const SceneBlock* scene = PacketScene();
    if (!scene) return -1;
    // The owner is returned without a look at the candidates, so the kind of target does not limit
    // this word.
    if (StartsWithNoCase(text, "me") || StartsWithNoCase(text, "'m"))
        return FindSceneActor(std::uint32_t(pet.ownerSerial));
    // The pet can name itself only where a friend is wanted; for the other kinds this counts as no
    // target.
    if (StartsWithNoCase(text, "yourself") || StartsWithNoCase(text, "'y"))
        return kind == TargetKind::kFriend ? petSlot : -1;
    const std::vector<int> pool = Candidates(pet, kind);
    if (StartsWithNoCase(text, "'r"))
        return pool.empty() ? -1 : pool[std::size_t(platform::GameRand().Next()) % pool.size()];
    // Strength means maximum hit points, not current ones. The comparisons are strict, so on a tie
    // the lowest slot stays.
    if (StartsWithNoCase(text, "'s") || StartsWithNoCase(text, "'w")) {
        const bool strongest = StartsWithNoCase(text, "'s");
        int best = -1;
        for (int i : pool) {
            const int hp = scene->actors[i].maxHitPoints;
            if (best < 0 ||
                (strongest ? hp > scene->actors[best].maxHitPoints : hp < scene->actors[best].maxHitPoints))
                best = i;
        }
        return best;
    }
    if (text.front() == '#') {
        // Slots from chat lines are checked like any outside number.
        const int slot = std::atoi(std::string(text.substr(1, 4)).c_str());
        if (!IsActorSlot(slot)) return -1;
        // Being a valid slot is not enough; it must also be among the candidates, so an attack
        // cannot be sent at an ally by number.
        for (int i : pool)
            if (i == slot) return slot;
        return -1;
    }
    std::size_t end = text.find(' ');
    // Takes the text up to the next blank. When there is none, end is npos and the whole rest is
    // the word.
    const std::string_view word = text.substr(0, end);
    for (int i : pool) {
        const Actor& c = scene->actors[i];
        // Matches the beginning of a player's name, so "bo" finds Bob. Monsters and pets have no
        // positive serial and must be named by slot or by one of the short words.
        if (c.serial > 0 && StartsWithNoCase(FixedText(c.name, sizeof c.name), word)) return i;
    }
    return -1;
}

// Works from the actor's position in memory, so the actor has to be an element of the scene's own
// array.
int SlotOf(const Actor& actor) {
    const SceneBlock* scene = PacketScene();
    if (!scene) return -1;
    const std::ptrdiff_t i = &actor - scene->actors;
    return i >= 0 && i < kSceneActors ? int(i) : -1;
}

}  // namespace

void ExecutePetCommand(Actor& pet, bool& mayAttack, bool& targetChosen, bool& actionChosen) {
    // Must come first: the view made in the next line finds its end by the terminator.
    TerminateFixedText(pet.petCommand, sizeof pet.petCommand);
    std::string_view text = SkipBlanks(pet.petCommand);
    if (text.empty()) return;
    const Word* word = nullptr;
    for (const Word& w : kWords)
        if (StartsWithNoCase(text, w.text)) {
            word = &w;
            break;
        }
    if (!word) return;
    text.remove_prefix(word->text.size());
    text = SkipBlanks(text);
    int spell = 0;
    TargetKind kind = word->kind;
    const SpellRecord* spells = SpellTable();
    if (word->takesSpell) {
        spell = ReadSpell(text);
        if (word->command == Command::kCast)
            kind =
                spell > 0 && spells && spells[spell].element == 0 ? TargetKind::kFriend : TargetKind::kEnemy;
    }
    const int petSlot = SlotOf(pet);
    // Read before the switch because HEEL and HEAL need the named slot themselves.
    const int named = ReadTarget(pet, petSlot, text, kind);
    if (named >= 0) {
        pet.actionTarget = named;
        targetChosen = true;
    }
    switch (word->command) {
        case Command::kFollow: {
            // Without a named leader the pet goes to its owner.
            const int slot = named >= 0 ? named : FindSceneActor(std::uint32_t(pet.ownerSerial));
            if (const Actor* leader = SceneActor(slot)) {
                pet.actionTarget = slot;
                pet.destX = leader->x;
                pet.destY = leader->y;
                // The one it follows stays its target: an enemy picked for it would lead it away.
                targetChosen = true;
            }
            // Also holds when no leader was found: a pet told to follow does not attack.
            mayAttack = false;
            break;
        }
        case Command::kAttack:
            // A target that was not named stays open, as targetChosen is left alone.
            pet.action = kActionHand;
            actionChosen = true;
            break;
        case Command::kHeal: {
            // Mode 1 asks for heals only. With named at -1 the search covers the whole team, and
            // the chosen spell sets the pet's target itself.
            const int heal = PickMonsterSpell(pet, 1, named);
            // With nothing to heal the pet holds back instead of falling into an attack.
            if (heal <= 0) {
                mayAttack = false;
                break;
            }
            pet.action = heal;
            actionChosen = true;
            break;
        }
        case Command::kCast:
            // If the pet may not cast the spell, actionChosen stays as it was and the action is
            // left to the caller.
            if (spells && spell > 0 && PetMayCast(pet, spells[spell], true)) {
                pet.action = spell;
                actionChosen = true;
            }
            break;
        case Command::kList:
            ListPetSpells(pet);
            // Cleared so that the list is not printed again the next time the command is read.
            // Other commands stay in place.
            pet.petCommand[0] = '\0';
            break;
    }
}

// Prints the spells the pet can use, with their elements, split over several chat lines when long.
// Magic points play no part, so spells it cannot afford just now are listed too.
void ListPetSpells(const Actor& pet) {
    const SpellRecord* spells = SpellTable();
    if (!spells) return;
    const std::string head = std::string(FixedText(pet.name, sizeof pet.name)) + " can use: ";
    std::string line = head;
    for (int id = 1; id < kSpellCount; ++id) {
        const SpellRecord& s = spells[id];
        if (!PetMayCast(pet, s, false)) continue;
        line += std::string(FixedText(s.name, sizeof s.name)) + " (" + GetElementName(s.element) + "), ";
        // The test comes after a spell is added, so a line may run past the limit by part of one
        // entry. Lines after the first start without the pet's name.
        if (line.size() > kPetSpellLineFlush) {
            PrintChat(line, kPetColour);
            line.clear();
        }
    }
    // The line starts out holding the heading, so a pet without spells still prints that. It is
    // empty here only when the last spell filled a line.
    if (!line.empty()) PrintChat(line, kPetColour);
}

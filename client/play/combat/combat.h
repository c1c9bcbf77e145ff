#pragma once
// client/play/combat holds the battle rules: progression and rewards, the rating and kill records,
// the battle logs, gift codes and condition terms, action effects and status conditions.

#include "play/combat/action_effect.h"
#include "play/combat/action_results.h"
#include "play/combat/battle_logs.h"
#include "play/combat/battle_rewards.h"
#include "play/combat/combat_drawing.h"
#include "play/combat/conditions.h"
#include "play/combat/fight_deaths.h"
#include "play/combat/fight_rules.h"
#include "play/combat/fight_server.h"
#include "play/combat/gift_codes.h"
#include "play/combat/kill_records.h"
#include "play/combat/monster_spells.h"
#include "play/combat/perform_action.h"
#include "play/combat/pet_commands.h"
#include "play/combat/progression.h"
#include "play/combat/spell_conditions.h"

#pragma once
// client/sound holds the sound window, effects, volumes, music and ambience.
//
// Everything the rest of the client calls on sound, in one include.

#include "sound/ambience.h"
#include "sound/music.h"
#include "sound/sound_switches.h"
#include "sound/sound_tables.h"
#include "sound/sound_window.h"

#pragma once
// The table of named sound effects (ids 1000 to 1255).

// The id of a named sound, registering the name on first use; -1 when the table is full.
int RegisterSoundName(const char* name);

#pragma once
// The program-wide game random generator as the client core reaches it.

// The next value 0..32767 of the game's one generator.
int NextGameRandom();

#pragma once
// Whether the loaded world and the game server admit the local vessa: permanent marks for vessas
// that met changed worlds, and refusals for what the world or the server does not take.

struct Hero;

// Admission marks, bits of the vessa's flags word.
inline constexpr int kMarkAdmittedOfficial = 1;
inline constexpr int kMarkAcceptedChange = 2;
inline constexpr int kMarkModifiedQuests = 4;

// The sound played before each question, by game text number.
inline constexpr int kAdmissionSoundText = 92;

// ORs admission marks into the vessa.
void MarkVessaFlags(Hero& hero, int bits);
// 1 admitted, 0 refused. Questions are asked only with mayAsk; without it a step that would ask
// refuses.
int CheckVessaAdmission(Hero& hero, bool mayAsk);

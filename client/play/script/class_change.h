#pragma once
// The script's class change of the local vessa ("num.hostClass").

// Changes the local vessa to class number 1..89; false when refused (range, NO_GIFTS differs, no
// wallet).
bool ChangeHeroClass(int classNumber);

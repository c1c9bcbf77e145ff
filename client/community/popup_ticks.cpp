// stand-in definitions of the community pop-ups' steps.
#include "community/popup_ticks.h"

void VessaDiaryTick() {}
void BookOfGaieaTick() {}

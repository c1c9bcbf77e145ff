#pragma once
// The local vessa's quest tokens: the only way any code changes or asks them.

// Sets token n for a value of 0 or above, clears it below 0; tokens outside 1..4095 are left alone.
void SetToken(int n, int value);
// Whether the requirement n holds: n > 0 the token is held, n < 0 token -n is not held, 0 always.
// Before a vessa plays, and for tokens outside the set, only the sign decides.
int HasToken(int n);

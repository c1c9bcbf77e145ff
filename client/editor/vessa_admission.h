#pragma once
// Whether the loaded world admits the local vessa. Stand-in until the world's admission rules are
// built: the answer is set by the caller (1 admits).

// stand-in: 1 when the world admits the vessa; otherwise 0 after showing its own message.
int CheckVessaAdmission();
void SetVessaAdmissionAnswer(int answer);

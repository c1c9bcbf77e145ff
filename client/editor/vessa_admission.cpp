#include "editor/vessa_admission.h"

namespace {

int& Answer() {
    static int answer = 1;
    return answer;
}

}  // namespace

// stand-in
int CheckVessaAdmission() {
    return Answer();
}
void SetVessaAdmissionAnswer(int answer) {
    Answer() = answer;
}

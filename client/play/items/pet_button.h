#pragma once
// The equipment panel's pet-into-battle button reaches the pets only through these calls, which
// the pets set when they start; while one is not set the button reads "Call " and does nothing.

#include <string>

#include "image/cdib.h"
#include "platform/types.h"

namespace platform {
class DeviceContext;
}

struct PetButtonCalls {
    // 1 when a summon is allowed; the button's text, whether it recalls and whether it is my turn.
    int (*state)(std::string& text, bool& recall, bool& myTurn) = nullptr;
    // 0 summons the current pet into the battle, 1 recalls it.
    void (*command)(int recall) = nullptr;
    // The current pet's picture on the button.
    void (*draw)(platform::DeviceContext& dc, CDIB& target, const platform::Rect& button) = nullptr;
};
PetButtonCalls& ThePetButtonCalls();

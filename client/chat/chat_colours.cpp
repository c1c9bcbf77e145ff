/*
 * Maps chat slots to custom colours, with out-of-range slots using slot 0.
 */
#include "chat/chat_colours.h"

#include "frontend/custom_colours.h"

std::uint32_t ChatColour(int slot) {
    if (slot < 0 || slot >= kChatColourSlots) slot = kSystemChatColourSlot;
    return CustomColour(slot);
}

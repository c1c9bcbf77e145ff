/*
 * Holds the chat's one shared state, while the current channel lives in the preferences.
 */
#include "chat/chat_state.h"

#include "world/options.h"

ChatState& TheChatState() {
    static ChatState state;
    return state;
}
std::int32_t CurrentChannel() {
    return Prefs().myCommChannel;
}
void SetCurrentChannel(std::int32_t channel) {
    Prefs().myCommChannel = channel;
}

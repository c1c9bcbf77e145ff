/*
 * Puts lines into the chat log and the scene window's message lines. The log prints all end in
 * AddChatTextLine, which drops the line when there is no log, so callers need not test for one.
 * PrintChatAndSceneLine also keeps the scene's line counter, and LocalDisplayName gives the name
 * for the player's own lines.
 */
#include "chat/chat_print.h"

#include "chat/chat_colours.h"
#include "chat/chat_pane.h"
#include "chat/chat_state.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "play/play_rules.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"

namespace {
constexpr int kLastSceneLine = 4;
}

void AddChatTextLine(std::string_view speaker, std::string_view text, std::uint32_t colour) {
    if (CChatTextWnd* log = ChatLog()) log->AddChatLine(speaker, text, colour);
}

int PrintChat(std::string_view text, std::uint32_t colour) {
    if (!text.empty()) AddChatTextLine("", text, colour);
    return 1;
}

void PrintChatPrefixed(std::string_view speaker, std::string_view text, std::uint32_t colour) {
    AddChatTextLine(speaker, text, colour);
}

int PrintActorChat(const Actor* actor, std::string_view text, std::uint32_t colour) {
    if (actor) AddChatTextLine(FixedText(actor->name), text, colour);
    return 1;
}

int PrintChatAndSceneLine(std::string_view text, std::uint32_t colour, int alsoToChat) {
    if (alsoToChat) PrintChat(text, colour);
    SceneBlock* scene = PacketScene();
    int counter = scene ? scene->messageLineCounter : 0;
    SetSceneMessageLine(counter, counter, text, colour);
    // The counter stops at 4, so six lines go to 0, 1, 2, 3, 4 and 4. Without a scene it reads as
    // 0 and nothing is stored.
    if (scene && counter < kLastSceneLine) scene->messageLineCounter = counter + 1;
    return 1;
}

void PrintChatLine(std::string_view text) {
    PrintChat(text, ChatColour(kSystemChatColourSlot));
}

std::string LocalDisplayName() {
    const Hero* me = LocalHero();
    if (!me || !IsIncarnated() || me->name[0] == 0) return "unincarnated";
    return std::string(FixedText(me->name));
}

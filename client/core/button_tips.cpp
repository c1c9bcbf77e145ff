/*
 * Finds the one-line description of a button by a linear search of a constant table keyed by the
 * message the button posts.
 */
#include "core/button_tips.h"

#include "core/game_messages.h"

namespace {

struct Tip {
    std::uint32_t message;
    const char* text;
};

// The key is the message, not the slot, so a slot given another message gets the matching line.
// Two messages may share a text, as kMsgChoose2 and kMsgTabRoster do, but each needs its own row.
constexpr Tip kTips[] = {
    {kMsgChoose1, "Incarnate: take the chosen vessa into the world"},
    {kMsgChoose5, "Haunt: enter as a ghost and haunt the player chosen in the list"},
    {kMsgChoose4, "New Vessa: make a new character"},
    {kMsgChoose3, "Vessas: the characters you keep in this world"},
    {kMsgChoose2, "Players: who is in this world"},
    {kMsgTabItems, "Items: what your vessa carries (F4)"},
    {kMsgTabMagic, "Spells: the magic your vessa knows (F3)"},
    {kMsgTabEquipment, "Equipment: what your vessa wears and wields (F2)"},
    {kMsgTabStatus, "Status: your vessa's abilities, level and records"},
    {kMsgTabRoster, "Players: who is in this world"},
    {kMsgCamp, "Camp: pitch camp here and see who comes"},
    {kMsgExitScene, "Exit: leave this place for the map"},
    {kMsgFlee, "Flee: try to run from the fight"},
    {kMsgDisincarnate, "Well: leave this vessa's body and choose another vessa"},
    {kMsgCurse, "Curse: curse the player you haunt"},
    {kMsgBless, "Bless: bless the player you haunt"},
    {kMsgShop, "Shop: buy and sell here"},
    {kMsgMissions, "Missions: the tasks you have taken on"},
    {kMsgHunt, "Hunt: look for monsters nearby"},
    {kMsgMiniGame, "Game: play the game of this place"},
};

}  // namespace

const char* ButtonTip(std::uint32_t message) {
    // The first match wins, so a second row for one message would never be reached. The result
    // points to a string literal, which must not be freed.
    for (const Tip& t : kTips)
        if (t.message == message) return t.text;
    return nullptr;
}

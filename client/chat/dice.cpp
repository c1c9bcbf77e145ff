// "/dice" and "/pdice": dice of up to 9 with up to 32,767 sides, shown to everybody or only here.
#include <algorithm>
#include <cstdio>
#include <string>

#include "chat/chat_colours.h"
#include "chat/chat_print.h"
#include "chat/chat_state.h"
#include "chat/slash_commands.h"
#include "platform/game_random.h"
#include "session/send_packet.h"
#include "sound/sound_tables.h"

namespace {
// The count is read from a single digit, hence the limit of 9.
constexpr int kMaxDice = 9;
constexpr int kMaxSides = 32767;
constexpr int kDefaultSides = 6;
constexpr int kKindAnnouncement = 1;
}  // namespace

// An empty request repeats the last one, and a new one is remembered as typed, before any parsing.
// "2d6" may give "2 6-sided dice for: [3]  [5]  = 8".
void RollDice(std::string& out, std::string_view wanted, int isPublic) {
    ChatState& state = TheChatState();
    if (!wanted.empty())
        state.lastDice = std::string(wanted);
    else
        wanted = state.lastDice;
    while (!wanted.empty() && wanted[0] == ' ') wanted.remove_prefix(1);
    int count = 1, sides = kDefaultSides;
    // Text without a 'd' in second place keeps the default of one six-sided die, so "10d6" rolls
    // 1d6. A count of 0 is raised to 1.
    if (wanted.size() > 2 && (wanted[1] == 'd' || wanted[1] == 'D')) {
        count = std::clamp(int(static_cast<unsigned char>(wanted[0])) - '0', 1, kMaxDice);
        sides = 0;
        // Capping at 32768 on each digit keeps the next step at 327689 or less, so a long run of
        // digits cannot overflow.
        for (std::size_t i = 2; i < wanted.size() && wanted[i] >= '0' && wanted[i] <= '9'; ++i)
            sides = std::min(sides * 10 + (wanted[i] - '0'), kMaxSides + 1);
    }
    // "2dx" leaves 0 sides, which would make the remainder below divide by zero; it becomes 1.
    sides = std::clamp(sides, 1, kMaxSides);
    PlaySoundByName("dice.wav");
    char piece[64];
    std::snprintf(piece, sizeof piece, "%d %d-sided %s for: ", count, sides, count == 1 ? "die" : "dice");
    out = piece;
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        int roll = platform::GameRand().Next() % sides + 1;
        sum += roll;
        std::snprintf(piece, sizeof piece, "[%d]  ", roll);
        out += piece;
    }
    std::snprintf(piece, sizeof piece, "= %d", sum);
    out += piece;
    if (isPublic) {
        // The same text is printed here and sent, so everybody sees the same roll.
        std::string line = "*** " + LocalDisplayName() + " rolls " + out + " ***";
        PrintChat(line, ChatColour(kActorTextSlot));
        SendPacket('C', kKindAnnouncement, kLifeAndDeathSlot, CurrentChannel(), 0, line);
    } else {
        PrintChat("You privately roll " + out, ChatColour(kSystemChatColourSlot));
    }
}

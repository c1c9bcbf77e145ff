#pragma once
// The print operations that the whole client uses to put a line into the chat log, and the name
// the chat shows for the local player.

#include <cstdint>
#include <string>
#include <string_view>

struct Actor;

// A line without speaker; an empty text is never printed. Always 1.
int PrintChat(std::string_view text, std::uint32_t colour);
void PrintChatPrefixed(std::string_view speaker, std::string_view text, std::uint32_t colour);
int PrintActorChat(const Actor* actor, std::string_view text, std::uint32_t colour);
// Also to the scene window's message line, with the scene's line counter (0..4, back to 0 when
// a scene session starts); always 1.
int PrintChatAndSceneLine(std::string_view text, std::uint32_t colour, int alsoToChat = 1);
// The log's line adder when the pane exists (speaker, text, colour).
void AddChatTextLine(std::string_view speaker, std::string_view text, std::uint32_t colour);
// A line of the program in the system colour.
void PrintChatLine(std::string_view text);
// The line's %-codes replaced by their texts, leading blanks dropped (at most 8,000 characters).
std::string ExpandChatCodes(const std::string& line);
// The local vessa's name, "unincarnated" until one incarnates.
std::string LocalDisplayName();

#pragma once
// The client's side of the guild script on the guild web server: its addresses, the encoding of
// what goes into them, the form posts with their reply files and the script's message box.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform {
class Window;
}

inline constexpr std::uint32_t kMsgFormPostDone = 0x4D2;      // to the frame; nobody reads it
inline constexpr std::uint32_t kMsgGuildFormResults = 0x4D3;  // to the view
inline constexpr char kGuildScriptPath[] = "/cgi-bin/myCGI/qf-guilds.cgi/MVN/";
inline constexpr char kGuildFormReply[] = "formResults.htm";
inline constexpr char kGuildScoreReply[] = "formResults2.htm";
inline constexpr int kGuildReplyValueChars = 999;
inline constexpr int kGuildUrlMinChars = 5;  // a shorter "url" in a reply means none

// Percent-encodes everything but letters, digits and "-._~"; blanks become '+'.
std::string GuildEncode(std::string_view text);
// Every blank to '+', in place.
void SpacesToPlus(std::string& text);
// The script's address for an action; returns the random number it carries.
int MakeGuildCgiUrl(std::string& out, std::string_view action, std::int32_t guildId, std::uint32_t serial,
                    std::string_view name, std::uint32_t extra);
// The script's address with the local player's serial and vessa name.
int MakeMyGuildCgiUrl(std::string& out, std::string_view action, std::int32_t guildId, std::uint32_t extra);
// "%s\temp\<name>" in the program folder; the folder is made when missing.
std::string GuildReplyFile(std::string_view name);
// A form post of the guild code (blanks to '+' in address and body).
int PostGuildFormTo(std::string url, std::string body, platform::WindowHandle window, std::uint32_t message,
                    std::string_view replyName, std::intptr_t tag = 0);
// The form whose answer the script gives as a message box (to the view, 0x4D3); 0 without a view.
int PostGuildForm(std::string url, std::string body);
// Shows the script's "MESSAGEBOX" reply; "warOk" refreshes the war dialog.
void ShowGuildFormResults(platform::Window* parent);

// The frame's guild commands: a page of the script in the in-game browser ("myWars", "worldWars",
// "worldWarLadder" need a guild identity that is not excluded; "hall" and "create" need none).
void OpenGuildPage(std::string_view action);
// Shows the war window and refreshes it.
void ShowGuildWarDialog();

// The check values shared with the guild script; their keys are settings.
std::int32_t GuildQuitCheck(std::int32_t guildId, int random, std::uint32_t serial);
std::uint32_t GuildCreateCheck(std::uint32_t serial);

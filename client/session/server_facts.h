#pragma once
// What the client side relies on of the game server and the master server: the switches it is
// started with, the lines and datagrams it writes, and the control lines it understands. Facts
// only; the server's code lives in server/ and is never included from here.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace server_facts {

// --- Lines on the TCP link (each ends CR LF; lines are split at every byte below 0x20) ---------

inline constexpr std::string_view kLineEnd = "\r\n";
// Data lines; relayed unchanged to every other connected slot.
inline constexpr std::string_view kDataPrefix = ":QF";
// Server lines; a client's own are dropped by the server.
inline constexpr std::string_view kServerLinePrefix = ":QF@";
inline constexpr std::string_view kServerMessagePrefix = ":QF@M";
inline constexpr std::string_view kBindingsPrefix = ":QF@I";  // "%X=%X," serial and masked address
inline constexpr std::string_view kVariablePrefix = ":QF@V";  // serial (8 hex),file,category,name,value
inline constexpr std::string_view kRulesPrefix = ":QF$";      // followed by the ServerRules text
// Control lines, consumed by the server.
inline constexpr std::string_view kControlPrefix = ":KEP";

// The sub-code digit of a ":KEP" line (its fifth character) and where its value sits.
inline constexpr std::size_t kControlSubCodeIndex = 4;
inline constexpr std::size_t kControlValueIndex = 7;  // after the two TLADDR digits
inline constexpr std::size_t kControlValueDigits = 8;
enum class ControlCode : char {
    kNextLineKeyFilter = '0',
    kSetKey = '1',
    kClearKey = '2',
    kSetGroup = '3',
    kNextLineGroupFilter = '4',
    kComment = '5',
    kRemoteAdmin = '6',
    kHeartbeat = '7',
    kGetVariable = '8',
    kSetVariable = '9',
};
// Variable requests count only for lines longer than 8 and shorter than 2,000 characters.
inline constexpr std::size_t kVariableLineMinExclusive = 8;
inline constexpr std::size_t kVariableLineMaxExclusive = 2000;
inline constexpr std::size_t kVariableValueMax = 2000;
inline constexpr std::size_t kVariableNameMax = 32;  // file, category and name; ",=[]" become '_'
inline constexpr std::string_view kAdminCategoryPrefix = "admin";  // refused, letter case ignored

// Answers to the server password (sub-code '5') as ":QF@M" messages.
inline constexpr std::string_view kPasswordCorrect = "Correct password, welcome.";
inline constexpr std::string_view kPasswordIncorrect = "Incorrect password, please go away.";

// Answers to a remote administration command (sub-code '6') as server messages.
inline constexpr std::string_view kAdminMessageSent = "message sent";
inline constexpr std::string_view kAdminNoMessage = "no message provided";
inline constexpr std::string_view kAdminUserNotFound = "that user not found";
inline constexpr std::string_view kAdminUserBooted = "user booted";
inline constexpr std::string_view kAdminCannotBootAll = "cannot boot all";
inline constexpr std::string_view kAdminUserBanned = "user banned (ip and sernum)";
inline constexpr std::string_view kAdminCannotBanAll = "cannot ban all";
inline constexpr std::string_view kAdminUnknownCommand = "unknown command, try BOOT, BAN, or MSG";
inline constexpr std::string_view kAdminNotAuthorized =
    "You are not authorized for that command.  Try again and be banned from this server.";
inline constexpr int kAdminWrongPasswordsBeforeBan = 5;

// --- The game server's UDP port (same number as its TCP listen port) ---------------------------

inline constexpr char kUdpGameInfo = 'G';  // "G" + text: the game information shown in pings
inline constexpr char kUdpPing = 'P';
inline constexpr char kUdpPlayerSerials = 'Q';
inline constexpr char kUdpPlayerAddresses = 'R';
inline constexpr int kPlayerQueryMaxPlayers = 64;
inline constexpr std::size_t kPlayerQueryMaxChars = 800;  // the reply stays under it

// Tags of the ping reply, in this order; the bracketed game information and the rules only when set.
inline constexpr std::string_view kPingName = "#name=";
inline constexpr std::string_view kPingInfoOpen = " [";
inline constexpr std::string_view kPingInfoClose = "]";
inline constexpr std::string_view kPingRules = " //Rules: ";
inline constexpr std::string_view kPingAdminId = " //ID:";  // 8 hex digits, masked
inline constexpr std::string_view kPingTime = " //TM:";     // 8 hex digits, UTC seconds
inline constexpr std::string_view kPingUsage = " //US:";    // three decimals joined by '.'

// --- The master server -------------------------------------------------------------------------

// A list request is "?" and the asker's PlayerInfo; 9 characters or fewer get no answer.
inline constexpr char kListRequest = '?';
inline constexpr std::size_t kListRequestMinChars = 10;
inline constexpr std::uint32_t kListReplyKind = 0xA1240202u;
inline constexpr std::uint32_t kListRefusalKind = 0xA1240303u;
inline constexpr std::size_t kListRefusalBytes = 24;
inline constexpr int kListMaxServers = 100;

// One server of a list reply (little-endian; addresses in network order).
struct MasterListRecord {
    std::uint32_t address;
    std::int32_t port;   // 0 when the server publishes none
    std::uint32_t info;  // byte 0 players, byte 1 game id, byte 2 server version, byte 3 game id
};
static_assert(sizeof(MasterListRecord) == 12);

// The head of a list reply; count records follow.
struct MasterListHead {
    std::uint32_t kind;          // kListReplyKind; the high 16 bits are the list version
    std::uint32_t countAndSize;  // count in the low 16 bits, record size in the high 16
    std::uint32_t askerAddress;  // as the master saw it
};
static_assert(sizeof(MasterListHead) == 12);
inline constexpr std::size_t kListReplyMaxBytes =
    sizeof(MasterListHead) + kListMaxServers * sizeof(MasterListRecord);
static_assert(kListReplyMaxBytes == 1212);

// --- The server's command line (switches matched by prefix; the value follows the '=') -------

inline constexpr std::string_view kSwitchWeb = "/web";  // accepted without effect
inline constexpr std::string_view kSwitchListen = "/listen=";
inline constexpr std::string_view kSwitchMaster = "/master";  // no value: a public server
inline constexpr std::string_view kSwitchGame = "/game=";
inline constexpr std::string_view kSwitchUrl = "/URL=";
inline constexpr std::string_view kSwitchName = "/name=";  // the whole rest of the line

}  // namespace server_facts

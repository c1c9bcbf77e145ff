#pragma once
// netlib holds the library core at the top (exports, state, player table, lobby lines, channels,
// stepper, numbering, bindings, trace); transports/ the links, services/ the browser, HTTP, variables,
// address book, file transfer and archives, dialogs/ the library's windows.
//
// The network library's public interface: the exported functions (C linkage, names as the client
// calls them), the session and logging callbacks with their codes, and the records the client shares
// with the library (the NetPlayer table and the counters).

#include <cstdint>

#include "platform/types.h"

extern "C" {

// One record of the client's peer table; the library writes into it.
struct NetPlayer {
    std::int32_t inUse;       // 0 free, 1 in use
    char name[20];            // "unknown" when the library adds the record
    std::int32_t serial;      // -1 while unknown
    std::int32_t tladdr;      // the peer number on the link, 1..count; the key of the table
    std::uint32_t lastHeard;  // tick of the last line read from this player, or of the adding
};
static_assert(sizeof(NetPlayer) == 36, "NetPlayer is a 36-byte record");

// Zeroed by QFNOpenNetwork.
struct NetCounters {
    std::int32_t networkType;
    std::int32_t linesWritten;
    std::int32_t linesReceived;
    std::int32_t bytesWritten;
    std::int32_t bytesReceived;
    std::int32_t checksumErrors;
};
static_assert(sizeof(NetCounters) == 24, "NetCounters is six int32");

// (code, a, b, text, length) -> result; codes below.
typedef std::int32_t (*SessionCallback)(std::int32_t code, std::int32_t a, std::int32_t b, char* text,
                                        std::int32_t length);
// (level, text): level 1 failures and applied settings, level 2 progress notes.
typedef void (*LoggingCallback)(std::int32_t level, const char* text);

enum SessionCallbackCode : std::int32_t {
    kSessionLinkLost = -1,
    kSessionServerLine = -2,
    kSessionBrowserPlayerEntry = -3,
    kSessionBrowserPlayerChosen = -4,
    kSessionBrowserAsksPlayerInfo = -5,
    kSessionRules = -6,
    kSessionVariableReply = -7,
};

enum NetworkType : std::int32_t {
    kNetworkNone = 0,
    kNetworkMplayer = 1,
    kNetworkSerial = 2,
    kNetworkIpx = 3,
    kNetworkTcp = 4,
};

// Library core and session.
std::int32_t QFNInit(platform::WindowHandle window, NetPlayer* table, std::int32_t count);
// mode: the client's command line; "/listen <address>", "/connect <host:port>", "/kep", "/ipx",
// "/mplayer" choose the network without the chooser. 1 connected (or solo), 2 cancelled.
std::int32_t QFNOpenNetwork(platform::WindowHandle window, const char* mode, SessionCallback callback);
std::int32_t QFNCloseNetwork(std::int32_t unused);
std::int32_t QFNReOpenTerminal(platform::WindowHandle window);
std::int32_t QFNGetNetworkType();
std::int32_t QFNGetNetworkState();
std::int32_t QFNGetNetCounters(NetCounters* out);
std::int32_t WriteNetwork(const char* data, std::int32_t length, std::int32_t traceFlag);
std::int32_t ReadNetwork(char* buffer, std::int32_t size);
std::int32_t QFNRegisterLoggingCallback(LoggingCallback callback);
std::int32_t QFNSetTraceLevel(std::int32_t level);
std::int32_t QFNSetVeritas(std::int32_t value);
std::int32_t QFNSetVeritas2(std::int32_t value);
std::int32_t QFNSetProductID(const char* productId, const char* unused);
std::int32_t QFNFriendLevel();
std::int32_t QFNProxySettings(platform::WindowHandle window);
// The library's version dialog, modal; its result.
std::int32_t QFNShowVersion(platform::WindowHandle window);
// Shows (non-zero) or hides the trace window, its check boxes set from the trace switches; 1, or 0
// when there is no window.
std::int32_t QFNShowScope(std::int32_t show);
std::int32_t QFNRegisterSoundCallback(void* callback);
std::int32_t QFNAttachSpeech();
std::int32_t QFNDetachSpeech();
std::int32_t QFNPushToTalk(std::int32_t flag);
std::int32_t QFNSetWhisperList(const std::int32_t* list, std::int32_t count);

// FM notes on the synthesiser (channels 0..8, notes in semitones) and the sound-file player.
void WriteAdlib(std::int32_t reg, std::int32_t value);
std::int32_t QFNInitSound(std::int32_t unused);
std::int32_t QFNDestroySound();
std::int32_t QFNTestSound();
// Kind 0 stops, 1 plays without waiting, 2 plays to the end; out is set to 0.
std::int32_t QFNPlayWaveFile(std::int32_t kind, const char* file, std::int32_t* out);
// 11 values: 0x20, 0x40, 0x60, 0x80 as modulator/carrier pairs, the two waveforms, 0xC0.
void SetInstrument(std::int32_t channel, const std::int32_t* record);
// A built-in instrument 0..35 (others give 0).
void SetStdInstrument(std::int32_t channel, std::int32_t index);
void SetUpCell(std::int32_t channel, std::int32_t note);
void StartNote(std::int32_t channel, std::int32_t note);
void StopNote(std::int32_t channel);
// Drums 0 hi-hat, 1 top cymbal, 2 tom-tom, 3 snare, 4 bass drum.
void Rhythm(std::int32_t drum, std::int32_t note);

// The NetPlayer table.
std::int32_t FindPlayerFromTLADDR(std::int32_t tladdr, std::int32_t* outFree);
std::int32_t GetLowestTLADDR(std::int32_t serial);
std::int32_t AddPlayer(std::int32_t index, std::int32_t tladdr);
std::int32_t GetPlayerFromTLADDR(std::int32_t tladdr);
std::int32_t GetTLADDRFromPlayer(std::int32_t index, std::int32_t* outTladdr);

// Lobby lines, channels, numbering and the receive stepper.
std::int32_t QFNOpenChannel(std::int32_t channel, std::int32_t unused);
std::int32_t QFNCloseChannel(std::int32_t channel);
// The length when sent (or when no link is open), 0 when the link refused it. A non-zero target
// serial sends the line to that player's slots only. Channel 15 carries no data.
std::int32_t QFNWriteChannel(std::int32_t channel, std::int32_t targetSerial, const char* text,
                             std::int32_t length);
// The oldest line of the channel into buffer (at most size - 1 bytes, terminated); the byte count,
// 0 when none. outPlayerIndex gets the sender's NetPlayer index, -1 when the table is full.
std::int32_t QFNReadChannel(std::int32_t channel, std::int32_t* outPlayerIndex, char* buffer,
                            std::int32_t size);
std::int32_t QFNSendKEP(std::int32_t subCode, std::int32_t value, const char* text, std::int32_t passThrough);
// Reads the link and queues its lines; the number of ":QF" lines taken in. Call every tick.
std::int32_t QFNStepper();
std::int32_t QFNQueueChannelData(const char* line, std::int32_t length);
// 1 with the own index, TLADDR and host flag once numbered; 0 while the numbering (which this
// call starts) runs on the stepper's ticks.
std::int32_t QFNGetMyNetworkInfo(std::int32_t* outPlayerIndex, std::int32_t* outTladdr,
                                 std::int32_t* outIsHost, std::int32_t ownSerial, std::int32_t waitMs);
std::int32_t QFNFlushMyNetworkInfo();
// Drops cached shared server variables of the file (the category, or the whole file when category
// is null or empty, which also lets the server be asked again); the serial is not used. 0.
std::int32_t QFNFlushVariable(std::int32_t serial, const char* file, const char* category, const char* name);
std::int32_t QFNGetBinding(std::int32_t serial);
// Scrambles printable text in place (a second call with the seed restores it); returns its end.
char* QFNDistortString(char* text, std::int32_t seed);
// out must hold strlen(in) + 1 bytes.
std::int32_t QFNMakeIniSafe(char* out, const char* in);

// TCP transport and telnet.
std::int32_t OpenTelnet();
std::int32_t CloseTelnet();
std::int32_t IsTelnetOpen();
std::int32_t GetTelnetSettings();
std::int32_t SaveTelnetSettings();
std::int32_t WriteTelnet(const char* data, std::int32_t length);
std::int32_t ReadTelnet(char* buffer, std::int32_t size);
std::int32_t DialTelnet(const char* address, std::int32_t unused);
std::int32_t HangupTelnet();
std::int32_t ListenTelnet();
// addressOut takes up to kSocAddressTextSize bytes.
enum : std::int32_t { kSocAddressTextSize = 261 };
std::int32_t QFNGetMySocInfo(char* addressOut, std::int32_t* portOut);
std::int32_t QFNGetPeerSocInfo(char* addressOut, std::int32_t* portOut);
std::int32_t QFNSetTCPNoDelay(std::int32_t flag);

// Port counters of the library's sockets.
std::int32_t QFNGetNextTCPPort();
std::int32_t QFNGetNextUDPPort();

// Terminal window: the text goes to the open window's screen; -1 when none is open, else 0.
std::int32_t SendToTerminal(const char* text, std::int32_t length);
}

extern "C" {
// The server browser and the server it chose.
// Clears address, name, rules and population; fills them by network type (info only for TCP).
// 1 when the TCP link was made through the browser.
std::int32_t QFNGetServerInfo(char* address, char* name, char* info, char* rules, std::int32_t* population,
                              std::int32_t size);
std::int32_t QFNGetServerTime();
std::int32_t QFNMyIpDword();
// Sends "G" + text to the chosen server; the bytes sent, 0 unless connected through the browser.
std::int32_t QFNSendGameInfoString(const char* text);
// The key from the master settings file's section for the product id (and "-suffix"); the
// length, 0 and an empty text until the file has been loaded once.
std::int32_t QFNGetMasterINIString(const char* suffix, const char* key, char* out, std::int32_t size);

// Shared server variables. The record handed with session-callback code -7.
struct VariableReply {
    std::int32_t size;    // always sizeof(VariableReply)
    std::int32_t serial;  // 0: the server keeps no variables
    char file[100];
    char category[100];
    char name[100];
    char value[4000];
};
static_assert(sizeof(VariableReply) == 4308, "VariableReply is a 4,308-byte record");
// 1 when the cache held the value already or the set was sent; 0 when kept locally only or refused.
std::int32_t QFNSetVariable(std::int32_t serial, const char* file, const char* category, const char* name,
                            const char* value);
// 1 with the cached value (or an empty one while the server keeps none); 0 when the server was
// asked and its answer comes through code -7.
std::int32_t QFNGetVariable(std::int32_t serial, const char* file, const char* category, const char* name,
                            char* out, std::int32_t size);
std::int32_t QFNWriteToVariableCache(const char* file, const char* category, const char* name,
                                     const char* value);
std::int32_t QFNReadFromVariableCache(const char* file, const char* category, const char* name, char* out,
                                      std::int32_t size);

// HTTP fetch. Callback codes: 1 progress (a bytes so far, b the announced length or 1,000,000),
// 2 done (a 0 success, 1 failure); both on the fetch's own thread.
typedef void (*HttpCallback)(std::int32_t code, std::int32_t a, std::int32_t b, std::int32_t userValue,
                             std::int32_t* cancelFlag);
// 0 started, 1 address refused (or a buffer asked for), 2 no memory, 3 no thread. The file is
// replaced only when the fetch succeeded.
std::int32_t QFNGetHTTP(const char* address, char* file, std::int32_t bufferSize, std::int32_t headerFlag,
                        std::int32_t* cancelFlag, HttpCallback callback, std::int32_t userValue);
std::int32_t QFNWasFileReadOnly(const char* path);
// An IPv4 address (a.b.c.d as (a << 24) | ... | d) and a port.
struct QFNProxyAddress {
    std::uint32_t ipv4;
    std::int32_t port;
};
enum : std::int32_t { kProxyPrefixSize = 32 };
// With the proxy on, address becomes the proxy's and prefixOut (kProxyPrefixSize bytes) the
// "http://a.b.c.d[:port]" to put before the path; 1 then, else 0 with an empty prefix.
std::int32_t QFNCheckForProxy(QFNProxyAddress* address, char* prefixOut);

// Folders and archives. Paths are Windows paths (see platform/path.h).
// Creates each missing folder of relative below base; the last component only with trailing set.
std::int32_t QFNCreateDirectoryChain(const char* base, const char* relative, std::int32_t trailing);
// <application data>\Quill Fen\<subFolder> into out when it fits (1); 0 when it does not fit or no
// such folder exists (then the program folder is written).
std::int32_t QFNGetOrMakeAppDataPath(char* out, std::int32_t size, const char* subFolder, std::int32_t create,
                                     std::int32_t allUsers);
// 0 when every entry was extracted; negative results as in services/zip_extract.h.
std::int32_t QFNZipExtract(const char* archive, const char* folder);
std::int32_t QFNZipArchive(std::int32_t a, std::int32_t b);

// Set-up helper: runs the set-up dialog (shortcuts to the program and its help); 1 OK, 2 Cancel
// (the caller then ends the program), -1 when the dialog could not open.
std::int32_t QFNSetupHelper(platform::WindowHandle window, const char* programFile, const char* helpFile,
                            const char* productTitle, const char* notice, std::uint32_t icon);
}

extern "C" {
// The player's shared details, read and written by the client in place.
struct PlayerBio {
    char fullName[81];
    char alias[33];
    char email[81];
    char serialText[81];
    std::int32_t minutesPlayed;
    char location[81];
};
static_assert(sizeof(PlayerBio) == 364, "PlayerBio is the library's 364-byte block");

// Server browser and master client. Clears the outputs; on a game-server link not made through the
// browser the dialled address is address and name; the rules are the last ":QF$" text. Returns 1
// when the link came from the browser.
std::int32_t QFNGetServerInfo(char* address, char* name, char* info, char* rules, std::int32_t* population,
                              std::int32_t size);
// A key of the master settings file (section product id, "-" and suffix when not empty); the length
// read, 0 and an empty text until the file was fetched.
std::int32_t QFNGetMasterINIString(const char* suffix, const char* key, char* out, std::int32_t size);
// Sends "G" and the text to the browser's server; the bytes sent, 0 without a browser link.
std::int32_t QFNSendGameInfoString(const char* text);
// The bio block, loaded again from "Biographical Data" on each call and marked loaded; never null.
PlayerBio* QFNGetPlayerBio();
// Stores the block's alias, real name, e-mail and location once it was loaded.
std::int32_t QFNSetPlayerBio();
}

// ---- Direct links: IPX, serial line and modem, the matching service, file transfer and UDP ----
extern "C" {
// IPX (network type 3). OpenIPX: 1 open, 0 failed (after its message box).
std::int32_t OpenIPX();
std::int32_t CloseIPX();
std::int32_t IsIPXOpen();
std::int32_t WriteIPX(const char* data, std::int32_t length);
std::int32_t ReadIPX(char* buffer, std::int32_t size);
std::int32_t DialIPX(const char* unused, std::int32_t unused2);
std::int32_t HangupIPX();
std::int32_t ListenIPX();
std::int32_t GetIPXSettings();
std::int32_t SaveIPXSettings();
std::int32_t GetUDPSettings();
std::int32_t SaveUDPSettings();

// Serial line and modem (network type 2). The line always runs without parity.
std::int32_t OpenComm(std::int32_t port, std::int32_t baud, std::int32_t parity, std::int32_t flow);
std::int32_t CloseComm();
std::int32_t IsCommOpen();
std::int32_t GetCommSettings();
std::int32_t SaveCommSettings();
// The length, or 0 when nothing was taken; the bytes are copied, the caller may reuse its buffer.
std::int32_t WriteComm(const char* data, std::int32_t length);
std::int32_t ReadComm(char* buffer, std::int32_t size);
std::int32_t DialModem(const char* number, std::int32_t unused);
std::int32_t ListenModem();
std::int32_t HangupModem();

// The matching service (network type 1); -1 where its client library is not installed.
std::int32_t OpenMplayer();
std::int32_t CloseMplayer();
std::int32_t IsMplayerOpen();
std::int32_t OpenMplayerChannel(std::int32_t channel);
std::int32_t CloseMplayerChannel(std::int32_t channel);
std::int32_t WriteMplayerChannel(std::int32_t channel, const char* data, std::int32_t length);
std::int32_t ReadMplayerChannel(std::int32_t channel, std::int32_t* outPlayer, char* buffer,
                                std::int32_t size);
std::int32_t GetMplayerNetWorkInfo(std::int32_t* outTladdr, std::int32_t* outIsHost);
std::int32_t QFNGetMplayerName(char* out, std::int32_t size);
std::int32_t QFNGetMplayerCount(std::int32_t* outCount, std::int32_t* outHost);
std::int32_t GetMplayerSettings();
std::int32_t SaveMplayerSettings();

// Library file transfer and UDP. The serving side's callback: (code, text, folder index, path or
// name, length) with 2 "Client file request", 3 "xfer prog", 10 "xfer done", 11 "xfer failed";
// the library UDP socket's datagrams come to it as (1, sender address, sender port, data, length).
typedef std::int32_t (*XferCallback)(std::int32_t code, const char* text, std::int32_t folderIndex,
                                     const char* pathOrData, std::int32_t length);
// The fetching side's: (code, channel, slot, value, extra, user) with 1 connected, 2 requested,
// 3 progress (bytes so far, whole length), 10 done, 11 failed. Both run on library threads.
typedef std::int32_t (*XferRequestCallback)(std::int32_t code, std::int32_t channel, std::int32_t slot,
                                            std::int32_t value, std::int32_t extra, std::int32_t user);
// port in/out (-1: the next TCP port). Serving is off until a call with enable set.
std::int32_t QFNAcceptFileReqs(std::int32_t channel, std::int32_t enable, const char* folder,
                               std::int32_t* port, XferCallback callback);
// The slot number, -1 for a bad channel or no free slot, -2 when the thread cannot start.
std::int32_t QFNRequestFile(std::int32_t channel, const char* fileName, const char* targetFolder,
                            const char* address, std::int32_t port, XferRequestCallback callback,
                            std::int32_t user);
// name takes 128 bytes, stateText 16.
std::int32_t QFNGetXferInfo(std::int32_t slot, std::int32_t* outChannel, char* outName,
                            std::int32_t* outWhole, std::int32_t* outDone, char* outStateText,
                            std::int32_t* outElapsedMs);
std::int32_t QFNSendUDP(const char* address, std::int32_t port, const char* data, std::int32_t length);
}
// ---- end of direct links ----

// A stand-in matching-service client library: one game with two players, whose channel messages
// the test delivers and takes through the Test* calls; no service behind it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

namespace {
// Keeps a single shared State that the Test* calls set up and inspect while the MP* calls act on
// it as the client library would. Results set beforehand decide how init, load and join come back,
// and counters record destroy, leave and open channels. Delivered messages wait in a queue until a
// read takes them, and written bytes pile up in one string. TestMplayerReset puts everything back
// to the defaults, so it belongs before each scenario.
struct Message {
    std::int32_t sender;
    std::string data;
};
struct State {
    int initResult = 0;
    int loadResult = 0;
    int joinResult = 0;
    int destroyCalls = 0;
    int leaveCalls = 0;
    int openGulps = 0;
    bool gulpsRefused = false;
    bool linkLost = false;
    std::int32_t host = 1;
    std::string lastJoinText;
    std::string lastGulpName;
    std::deque<Message> inbound;
    std::string written;
};
// A function-local static is built on first use and lives as long as the loaded library, so values
// carry over from one test to the next unless they are reset.
State& S() {
    static State state;
    return state;
}
constexpr std::int16_t kGame = 5;
constexpr std::int32_t kOwnAddress = 2;
constexpr std::int16_t kNothing = -101;
}  // namespace

extern "C" {
void TestMplayerReset() {
    S() = State{};
}
void TestMplayerSetResults(int init, int load, int join) {
    S().initResult = init;
    S().loadResult = load;
    S().joinResult = join;
}
void TestMplayerRefuseGulps(int refuse) {
    S().gulpsRefused = refuse != 0;
}
void TestMplayerSetHost(std::int32_t host) {
    S().host = host;
}
void TestMplayerSetLinkLost(int lost) {
    S().linkLost = lost != 0;
}
int TestMplayerDestroyCalls() {
    return S().destroyCalls;
}
int TestMplayerLeaveCalls() {
    return S().leaveCalls;
}
int TestMplayerOpenGulps() {
    return S().openGulps;
}
// The pointer leads into the stored string and holds until the next open or reset changes it.
const char* TestMplayerLastGulpName() {
    return S().lastGulpName.c_str();
}
void TestMplayerDeliver(std::int32_t sender, const char* data, int length) {
    S().inbound.push_back({sender, std::string(data, std::size_t(length))});
}
const char* TestMplayerWritten() {
    return S().written.c_str();
}

std::int16_t MPlayerInit() {
    return std::int16_t(S().initResult);
}
void MPlayerDestroy() {
    S().destroyCalls++;
}
std::int16_t MPLoadGameDef(void* record, std::int32_t game) {
    // A result set by the test wins; otherwise a game number other than 1100 gives 1. In both
    // cases the record stays untouched.
    if (S().loadResult != 0 || game != 1100) return std::int16_t(S().loadResult ? S().loadResult : 1);
    auto* bytes = static_cast<std::uint8_t*>(record);
    std::memset(bytes, 0, 900);
    std::memcpy(bytes, &kGame, sizeof kGame);
    std::int32_t count = 2;
    std::memcpy(bytes + 16, &count, sizeof count);
    std::memcpy(bytes + 36, "Tester", 7);
    // The host fills bytes 896 to 899, the last four of the 900 cleared above, so the caller's
    // record must hold at least 900 bytes.
    std::memcpy(bytes + 896, &S().host, sizeof S().host);
    return 0;
}
std::int16_t MPJoinGame(std::int16_t game, const char* text) {
    S().lastJoinText = text ? text : "";
    return game == kGame ? std::int16_t(S().joinResult) : std::int16_t(1);
}
void MPLeaveGame(std::int16_t) {
    S().leaveCalls++;
}
std::int32_t MPGetMPAddr(std::int16_t) {
    return kOwnAddress;
}
std::int64_t MPCreateGULP_MC(std::int16_t, std::int32_t, const char*, std::int32_t) {
    // The id sits in the upper 32 bits and the lower half is zero. MPOpenGULP accepts 0x1234
    // alone, so the caller has to pass on the upper half.
    return std::int64_t(0x1234) << 32;
}
std::int16_t MPOpenGULP(std::int32_t id, std::int16_t game, std::int32_t, const char* name, std::int32_t,
                        std::int32_t, std::int32_t) {
    if (id != 0x1234 || game != kGame || S().gulpsRefused) return -1;
    S().lastGulpName = name;
    // Handles start at 10: the first channel gets 10 and a second one opened beside it gets 11.
    return std::int16_t(10 + S().openGulps++);
}
void MPCloseGULP(std::int16_t) {
    S().openGulps--;
}
std::int16_t MPWriteGULP(std::int16_t, const void* data, std::int32_t length, std::int32_t) {
    // As a signed 16-bit value this is -92, so a lost link reads as a negative result, and nothing
    // is appended.
    if (S().linkLost) return std::int16_t(0xFFA4);
    S().written.append(static_cast<const char*>(data), std::size_t(length));
    return 0;
}
std::int16_t MPReadGULP(std::int16_t, std::int32_t* sender, void* buffer, std::int32_t* length) {
    if (S().inbound.empty()) return kNothing;
    Message m = S().inbound.front();
    S().inbound.pop_front();
    // On entry length is the buffer's size, on return the bytes copied. The message has already
    // left the queue, so whatever does not fit is dropped.
    std::size_t n = std::min(m.data.size(), std::size_t(*length));
    std::memcpy(buffer, m.data.data(), n);
    *length = std::int32_t(n);
    *sender = m.sender;
    return 0;
}
// These empty bodies exist for their names: the library is refused when an entry point it looks up
// is absent.
void MPEnumPlayers() {}
void MPQueryPlayer() {}
void MPGetNameByAddr() {}
void MPResetGULPMeter() {}
void MPGetGULPMeter() {}
void MPOpenPhrase() {}
void MPSendPhraseData() {}
void MPClosePhrase() {}
void MPSpeechInX() {}
void MPIsReadyToPlay() {}
void MPLoadBinaryObject() {}
void MPSaveBinaryObject() {}
void MPStringToTlAddr() {}
void MPTLADDRtostr() {}
void MPEnableJoinLeaveNotification() {}
#ifndef TEST_MPLAYER_PARTIAL
void MPDisableJoinLeaveNotification() {}
#endif
}

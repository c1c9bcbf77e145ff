// The TCP transport (network type 4). Stand-in until the platform's sockets are in: it never opens.
#include "library_state.h"

// Opening, dialling and listening report failure with -1, while the state, settings and transfer
// calls return 0, so a read yields no bytes and a write counts none. The two SocInfo calls leave
// their out-parameters untouched, and QFNSetTCPNoDelay only echoes its flag.
extern "C" std::int32_t OpenTelnet() { return -1; }
extern "C" std::int32_t CloseTelnet() { return 0; }
extern "C" std::int32_t IsTelnetOpen() { return 0; }
extern "C" std::int32_t GetTelnetSettings() { return 0; }
extern "C" std::int32_t SaveTelnetSettings() { return 0; }
extern "C" std::int32_t WriteTelnet(const char*, std::int32_t) { return 0; }
extern "C" std::int32_t ReadTelnet(char*, std::int32_t) { return 0; }
extern "C" std::int32_t DialTelnet(const char*, std::int32_t) { return -1; }
extern "C" std::int32_t HangupTelnet() { return 0; }
extern "C" std::int32_t ListenTelnet() { return -1; }
extern "C" std::int32_t QFNGetMySocInfo(char*, std::int32_t*) { return 0; }
extern "C" std::int32_t QFNGetPeerSocInfo(char*, std::int32_t*) { return 0; }
extern "C" std::int32_t QFNSetTCPNoDelay(std::int32_t flag) { return flag; }

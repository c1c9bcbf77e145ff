// The packet tests' frame fixture and the server tests' kep process and loopback peers, built into
// this program as they stand.
#include "../../server/relay/kep_fixture.cpp"
#include "../session/packet_fixture.cpp"

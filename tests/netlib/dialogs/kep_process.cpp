// The server tests' kep process and loopback peers, built into this program as they stand.
#include "../../server/relay/kep_fixture.cpp"

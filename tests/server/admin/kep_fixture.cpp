// The loopback fixture of the relay tests, shared rather than copied.
#include "../relay/kep_fixture.cpp"

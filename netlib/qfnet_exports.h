#pragma once
// The network library's public interface: the exported functions (C linkage), callback codes and
// the records the client shares with it.

extern "C" {

// The library's version number, for the client's about box.
int QFNLibraryVersion();
}

#pragma once
// The client's fixed short messages (battles, spells, pets, parties, guilds, shops, server rules),
// named by number. Bodies and captions come back in separate buffers so both can be held at once.

inline constexpr int kGameTextCount = 123;

// The text of index, or text 0 for an index out of range; valid until the next GameText call.
const char* GameText(int index);
// The same lookup into a buffer of its own, for message-box captions.
const char* GameTextCaption(int index);

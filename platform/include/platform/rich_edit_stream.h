#pragma once
// Streaming a rich edit's text through a caller's callback, in blocks, as the classic control
// takes it.

#include <cstdint>
#include <functional>

namespace platform {

class RichEdit;

// The callback moves up to count bytes into (in) or out of (out) the buffer, stores how many and
// returns 0 to go on; reading 0 bytes ends the stream, another return value stops it and is kept
// in error, as is a short write (-1).
struct EditStream {
    std::function<int(char* buffer, long count, long* done)> callback;
    int error = 0;
};

// Replaces the text (or the selection, with SFF_SELECTION) with what the stream gives, never more
// than the control's limit; the number of characters read.
long StreamIn(RichEdit& edit, std::uint32_t format, EditStream& stream);
// The number of characters written.
long StreamOut(const RichEdit& edit, std::uint32_t format, EditStream& stream);

}  // namespace platform

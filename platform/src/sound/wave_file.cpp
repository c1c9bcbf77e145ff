// RIFF WAVE reading. Every size a file declares is checked against the bytes really there.

#include <cstring>
#include <fstream>

#include "platform/sound_wave.h"

namespace platform::sound {

namespace {

// A chunk header is a four-byte id followed by a four-byte little-endian size.
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kRiffHeaderBytes = 12;
constexpr std::size_t kPcmFormatBytes = 16;
constexpr std::size_t kExtensibleFormatBytes = 40;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// In the extensible layout the sub-format identifier starts here, and its first two bytes carry
// the plain format tag.
constexpr std::size_t kSubFormatOffset = 24;

// Built from unsigned bytes, so neither the host's byte order, the pointer's alignment nor a
// signed char matters. The caller makes sure four bytes are there.
std::uint32_t Read32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}

std::uint16_t Read16(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t(b[0] | (b[1] << 8));
}

struct Chunk {
    bool found = false;
    std::size_t offset = 0;      // of the chunk's body
    // FindChunk does not hold this against the bytes present, so the caller must before it reads
    // the body.
    std::uint32_t declared = 0;  // the size its header claims
};

// The first chunk with the id among the RIFF body's chunks; the walk ends at a header that does
// not fit.
Chunk FindChunk(std::string_view body, const char* id) {
    // Never exceeds body.size(), so the subtraction in the loop condition cannot wrap.
    std::size_t at = 0;
    while (body.size() - at >= kChunkHeaderBytes) {
        std::uint32_t size = Read32(body.data() + at + 4);
        if (std::memcmp(body.data() + at, id, 4) == 0) return Chunk{true, at + kChunkHeaderBytes, size};
        // Bodies are padded to an even length: a chunk at 0 with size 5 puts the next at 0 + 8 + 5
        // + 1 = 14. The sum is 64 bits wide so that a huge size cannot wrap it back into the body.
        std::uint64_t next = std::uint64_t(at) + kChunkHeaderBytes + size + (size & 1);
        // Tested only after the id, so a wanted chunk that is cut short is still found and the
        // caller can report it as short.
        if (next > body.size()) break;
        at = std::size_t(next);
    }
    return {};
}

WaveError Fail(WaveError code, const char* text, std::string* error) {
    if (error) *error = text;
    return code;
}

}  // namespace

WaveError ParseWave(std::string_view bytes, WaveSound& out, std::string* error) {
    if (bytes.size() < kRiffHeaderBytes || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail(WaveError::kNotWave, "not a RIFF WAVE file", error);
    // Writers often get the RIFF size wrong; what the file holds is the limit.
    std::string_view body = bytes.substr(kRiffHeaderBytes);

    Chunk fmt = FindChunk(body, "fmt ");
    if (!fmt.found) return Fail(WaveError::kNoFormat, "no \"fmt \" chunk", error);
    if (fmt.declared > kMaxFormatChunkBytes)
        return Fail(WaveError::kBadFormat, "\"fmt \" chunk too large", error);
    if (fmt.declared < kPcmFormatBytes) return Fail(WaveError::kBadFormat, "\"fmt \" chunk too small", error);
    // The fields below are read without further checks, which this and the minimum size above make
    // possible.
    if (body.size() - fmt.offset < fmt.declared)
        return Fail(WaveError::kShortFormat, "\"fmt \" chunk cut short", error);

    const char* f = body.data() + fmt.offset;
    std::uint16_t tag = Read16(f);
    // The extensible tag only says that the real one is in the sub-format. In a chunk too short to
    // hold that, the tag stays as it is and is refused below as not PCM.
    if (tag == kFormatExtensible && fmt.declared >= kExtensibleFormatBytes)
        tag = Read16(f + kSubFormatOffset);
    PcmFormat format;
    format.channels = Read16(f + 2);
    // Dropping the top bit keeps the rate from turning negative in the int.
    format.samplesPerSecond = int(Read32(f + 4) & 0x7FFFFFFF);
    std::uint16_t blockAlign = Read16(f + 12);
    format.bitsPerSample = Read16(f + 14);
    if (tag != kFormatPcm) return Fail(WaveError::kBadFormat, "not PCM sound", error);
    if (!IsSupportedFormat(format))
        return Fail(WaveError::kBadFormat, "PCM of an unsupported channel count, sample size or rate", error);
    if (blockAlign != format.BlockAlign())
        return Fail(WaveError::kBadFormat, "block alignment does not match", error);

    Chunk data = FindChunk(body, "data");
    if (!data.found) return Fail(WaveError::kNoData, "no \"data\" chunk", error);
    // Less than one whole block counts as empty, not just a size of zero.
    if (data.declared < std::uint32_t(blockAlign))
        return Fail(WaveError::kEmptyData, "empty \"data\" chunk", error);
    if (body.size() - data.offset < data.declared)
        return Fail(WaveError::kShortData, "\"data\" chunk longer than the file", error);

    // A trailing partial block is dropped: with 4-byte blocks, 10 declared bytes give 8 usable
    // ones.
    std::size_t usable = data.declared - data.declared % blockAlign;
    const auto* samples = reinterpret_cast<const std::uint8_t*>(body.data() + data.offset);
    // Written only once every check has passed, so a failed parse leaves the caller's sound as it
    // was.
    out.format = format;
    out.samples.assign(samples, samples + usable);
    return WaveError::kNone;
}

WaveError LoadWaveFile(const std::string& path, WaveSound& out, std::string* error) {
    // Opened at its end, so that tellg gives the size; the seek below goes back to the start for
    // the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Fail(WaveError::kUnreadable, "cannot open the file", error);
    std::streamoff size = in.tellg();
    if (size < 0) return Fail(WaveError::kUnreadable, "cannot read the file", error);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (std::uint64_t(size) > kMaxWaveFileBytes) return Fail(WaveError::kUnreadable, "file too large", error);
    std::string bytes(std::size_t(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    if (in.gcount() != size) return Fail(WaveError::kUnreadable, "cannot read the file", error);
    return ParseWave(bytes, out, error);
}

}  // namespace platform::sound

#include "midi_file_check.h"

#include <cstdint>
#include <cstring>

namespace platform::sound::detail {

namespace {

constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::uint32_t kHeaderBodyBytes = 6;
constexpr int kMaxFormat = 2;

std::uint32_t Big32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

std::uint16_t Big16(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t((b[0] << 8) | b[1]);
}

}  // namespace

bool CheckMidiFile(std::string_view bytes, std::string& reason) {
    if (bytes.size() < kChunkHeaderBytes + kHeaderBodyBytes || std::memcmp(bytes.data(), "MThd", 4) != 0) {
        reason = "not a Standard MIDI File";
        return false;
    }
    std::uint32_t headerSize = Big32(bytes.data() + 4);
    if (headerSize < kHeaderBodyBytes || headerSize > bytes.size() - kChunkHeaderBytes) {
        reason = "bad MIDI header";
        return false;
    }
    int format = Big16(bytes.data() + 8);
    int tracks = Big16(bytes.data() + 10);
    int division = Big16(bytes.data() + 12);
    if (format > kMaxFormat || tracks == 0 || division == 0) {
        reason = "bad MIDI header";
        return false;
    }
    std::size_t at = kChunkHeaderBytes + headerSize;
    int found = 0;
    while (found < tracks) {
        if (bytes.size() - at < kChunkHeaderBytes) {
            reason = "MIDI file cut short";
            return false;
        }
        std::uint32_t size = Big32(bytes.data() + at + 4);
        if (size > bytes.size() - at - kChunkHeaderBytes) {
            reason = "MIDI track longer than the file";
            return false;
        }
        // Unknown chunks between tracks are allowed and skipped.
        if (std::memcmp(bytes.data() + at, "MTrk", 4) == 0) ++found;
        at += kChunkHeaderBytes + size;
    }
    return true;
}

}  // namespace platform::sound::detail

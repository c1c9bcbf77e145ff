#include "midi_file_check.h"

#include <cstdint>
#include <cstring>

namespace platform::sound::detail {

namespace {

constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::uint32_t kHeaderBodyBytes = 6;
constexpr int kMaxFormat = 2;
constexpr std::uint16_t kSmpteDivision = 0x8000;
constexpr int kMaxQuantityBytes = 4;

std::uint32_t Big32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

std::uint16_t Big16(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t((b[0] << 8) | b[1]);
}

// A variable-length quantity at at (moved past it); false when the track ends inside it.
bool ReadQuantity(std::string_view track, std::size_t& at, std::uint32_t& value) {
    value = 0;
    for (int n = 0; n < kMaxQuantityBytes && at < track.size(); ++n) {
        const auto b = static_cast<unsigned char>(track[at++]);
        value = (value << 7) | (b & 0x7Fu);
        if ((b & 0x80u) == 0) return true;
    }
    return false;
}

// True when the track sounds anything: a channel message before it ends or goes wrong.
bool HasChannelEvent(std::string_view track) {
    std::size_t at = 0;
    std::uint32_t length = 0;
    while (at < track.size()) {
        if (!ReadQuantity(track, at, length) || at >= track.size()) return false;
        const auto status = static_cast<unsigned char>(track[at]);
        if (status >= 0x80 && status < 0xF0) return true;
        if (status == 0xFF) {
            at += 2;
        } else if (status == 0xF0 || status == 0xF7) {
            at += 1;
        } else {
            return false;  // a data byte with no status before it
        }
        if (at > track.size() || !ReadQuantity(track, at, length) || length > track.size() - at) return false;
        at += length;
    }
    return false;
}

}  // namespace

bool CheckMidiFile(std::string_view bytes, std::string& reason, std::string* playable) {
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
    // Frames of time code, not beats: the synthesiser would take them for beats.
    if (division & kSmpteDivision) {
        reason = "MIDI time code (SMPTE) timing is not supported";
        return false;
    }
    // The synthesiser reads the tracks straight after a six-byte header: what it gets holds only
    // those, whatever other chunks the file carried.
    std::string kept(bytes.substr(0, kChunkHeaderBytes + kHeaderBodyBytes));
    kept[4] = kept[5] = kept[6] = 0;
    kept[7] = char(kHeaderBodyBytes);
    bool sounds = false;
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
        // Unknown chunks before and between tracks are allowed and skipped.
        if (std::memcmp(bytes.data() + at, "MTrk", 4) == 0) {
            ++found;
            kept.append(bytes.substr(at, kChunkHeaderBytes + size));
            sounds = sounds || HasChannelEvent(bytes.substr(at + kChunkHeaderBytes, size));
        }
        at += kChunkHeaderBytes + size;
    }
    if (!sounds) {
        reason = "MIDI file without a note";
        return false;
    }
    if (playable) *playable = std::move(kept);
    return true;
}

}  // namespace platform::sound::detail

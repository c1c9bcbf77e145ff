#pragma once
// The record both ends of a library file transfer send first: a request for a named file of a
// served folder, or the answer with the offset and whole length. Little-endian, 664 bytes.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qfnet {

enum XferType : std::int32_t { kXferRequest = 1, kXferFound = 2, kXferNotFound = 3 };

inline constexpr std::size_t kXferNameSize = 128;
inline constexpr std::size_t kXferRequestNameMax = 120;

struct XferRecord {
    std::int32_t recordSize;
    std::int32_t folderIndex;
    std::int32_t type;
    char name[kXferNameSize];
    std::int32_t offset;  // request: the partial file's length; reply: where sending starts
    std::int32_t partialSum;
    std::int32_t wholeLength;
    std::uint8_t zero[512];
};
static_assert(std::endian::native == std::endian::little, "XferRecord is written raw, little-endian");
static_assert(sizeof(XferRecord) == 664);
static_assert(offsetof(XferRecord, recordSize) == 0);
static_assert(offsetof(XferRecord, folderIndex) == 4);
static_assert(offsetof(XferRecord, type) == 8);
static_assert(offsetof(XferRecord, name) == 12);
static_assert(offsetof(XferRecord, offset) == 140);
static_assert(offsetof(XferRecord, partialSum) == 144);
static_assert(offsetof(XferRecord, wholeLength) == 148);
static_assert(offsetof(XferRecord, zero) == 152);

inline constexpr std::size_t kXferRecordSize = sizeof(XferRecord);

XferRecord MakeXferRecord(XferType type, std::int32_t folderIndex, std::string_view name);
// A record from the wire: exactly kXferRecordSize bytes with the right size field; the name is
// ended within its field.
std::optional<XferRecord> DecodeXferRecord(std::string_view bytes);
std::string XferRecordName(const XferRecord& record);

}  // namespace qfnet

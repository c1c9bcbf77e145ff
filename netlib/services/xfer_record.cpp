/*
 * Fills and reads the fixed-size transfer record by plain byte copies, so the structure's memory
 * layout is the wire format.
 */
#include "services/xfer_record.h"

#include <algorithm>
#include <cstring>

namespace qfnet {

XferRecord MakeXferRecord(XferType type, std::int32_t folderIndex, std::string_view name) {
    XferRecord record{};
    record.recordSize = std::int32_t(kXferRecordSize);
    record.folderIndex = folderIndex;
    record.type = type;
    // A longer name is cut at 120 bytes; the record starts zeroed, so the 128-byte field keeps its
    // terminating NUL.
    std::size_t n = std::min(name.size(), kXferRequestNameMax);
    std::memcpy(record.name, name.data(), n);
    return record;
}

std::optional<XferRecord> DecodeXferRecord(std::string_view bytes) {
    if (bytes.size() != kXferRecordSize) return std::nullopt;
    XferRecord record;
    std::memcpy(&record, bytes.data(), kXferRecordSize);
    if (record.recordSize != std::int32_t(kXferRecordSize)) return std::nullopt;
    record.name[kXferNameSize - 1] = 0;
    return record;
}

std::string XferRecordName(const XferRecord& record) {
    // The bounded scan stays inside the field even for a record that did not come through
    // DecodeXferRecord.
    return std::string(record.name, strnlen(record.name, kXferNameSize));
}

}  // namespace qfnet

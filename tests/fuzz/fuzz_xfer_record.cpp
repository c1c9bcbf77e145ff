// The file service's record as it comes off the wire: decoding, the bounded name.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "services/xfer_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto record = qfnet::DecodeXferRecord(fuzz_support::AsText(data, size));
    if (record) {
        std::string name = qfnet::XferRecordName(*record);
        if (name.size() >= qfnet::kXferNameSize) __builtin_trap();
    }
    return 0;
}

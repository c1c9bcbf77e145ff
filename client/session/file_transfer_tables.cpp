/*
 * Keeps the outgoing and incoming file-transfer slots in one object shared by the whole program,
 * and supplies the helpers around them: text coding of blocks, reads and writes at an offset, file
 * lengths and byte sums. The two open functions hand out a slot's index, or -1 for none. An
 * outgoing slot is taken while its useCount is above 0, an incoming one while its handle is 0 or
 * more, so a default-made slot counts as free.
 */
#include "session/file_transfer_tables.h"

#include <cstdio>

#include "platform/files.h"

namespace {

constexpr std::string_view kNames[] = {"?", "ASK", "INFO", "GIMME", "DATA", "THANKYOU", "ASK2"};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

const char* XferCodeName(int code) {
    // Codes 1 to 6 index kNames directly; 0, 7 or a negative code gives "?". The pointers lead to
    // string literals, so they stay valid and end in a null.
    return code >= kXferAsk && code <= kXferAsk2 ? kNames[code].data() : kNames[0].data();
}

std::string EncodeXferBlock(const std::uint8_t* bytes, int count) {
    // Starting from all '0' pads a short block: a count of 2 fills 4 characters, and the other 124
    // decode as zero bytes.
    std::string out(kXferBlockChars, '0');
    for (int i = 0; i < kXferBlockBytes && i < count; ++i) {
        // Halves above 9 run on past '9' instead of becoming letters: 0xAF is written ":?".
        out[2 * i] = char('0' + (bytes[i] >> 4));
        out[2 * i + 1] = char('0' + (bytes[i] & 15));
    }
    return out;
}

bool DecodeXferBlock(std::string_view text, std::array<std::uint8_t, kXferBlockBytes>& out) {
    // On false, out is left untouched; characters beyond the 128th are ignored.
    if (text.size() < std::size_t(kXferBlockChars)) return false;
    // '0' is 0x30, so the low four bits of a character are the half itself: ":?" gives 10 and 15,
    // hence 0xAF again.
    for (int i = 0; i < kXferBlockBytes; ++i)
        out[i] = std::uint8_t(((text[2 * i] & 15) << 4) | (text[2 * i + 1] & 15));
    return true;
}

TransferTables& Transfers() {
    static TransferTables tables;
    return tables;
}

int ResetFileTransfers() {
    // Assigns into the same object, so references from Transfers() stay valid, though the contents
    // are gone.
    Transfers() = TransferTables{};
    return -1;
}

int OpenOutgoingTransfer(std::string_view file, std::string_view path, std::int64_t& size,
                         std::string_view peerAddress, std::uint32_t now) {
    if (!platform::fs::Exists(path)) return -1;
    auto& slots = Transfers().outgoing;
    for (int i = 0; i < kXferSlots; ++i)
        if (slots[i].useCount > 0 && EqualsIgnoringCase(slots[i].file, file)) {
            // A file already being served shares its slot: only the count grows, and the size is
            // the one measured when the slot was opened.
            ++slots[i].useCount;
            size = slots[i].size;
            return i;
        }
    for (int i = 0; i < kXferSlots; ++i) {
        if (slots[i].useCount > 0) continue;
        std::int64_t length = 0;
        // Measured before the slot is touched, so a failure leaves it free.
        if (!GetFileLength(path, &length)) return -1;
        slots[i] = OutgoingTransfer{};
        slots[i].file = file;
        slots[i].size = length;
        slots[i].peerAddress = peerAddress;
        slots[i].useCount = 1;
        slots[i].lastTick = now;
        size = length;
        return i;
    }
    return -1;
}

int OpenIncomingTransfer(std::uint32_t owner, int handle, std::int64_t size, std::string_view file,
                         std::uint32_t now) {
    auto& slots = Transfers().incoming;
    // Free slots hold handle -1 and owner 0, so without the handle >= 0 test a lookup of (0, -1)
    // would match one.
    for (int i = 0; i < kXferSlots; ++i)
        if (slots[i].handle == handle && slots[i].owner == owner && handle >= 0) return i;
    int free = -1;
    for (int i = 0; i < kXferSlots && free < 0; ++i)
        if (slots[i].handle < 0) free = i;
    if (free < 0) {
        int oldest = 0;
        for (int i = 1; i < kXferSlots; ++i)
            if (std::uint32_t(now - slots[i].lastTick) > std::uint32_t(now - slots[oldest].lastTick))
                oldest = i;
        // Unsigned subtraction gives the right age across a tick wrap: lastTick 0xFFFFFF00 and now
        // 0x100 make 512 ms. Only the longest idle slot is considered, and only past three
        // minutes.
        if (std::uint32_t(now - slots[oldest].lastTick) > kXferIncomingIdleMs) {
            slots[oldest] = IncomingTransfer{};
            free = oldest;
        }
    }
    if (free < 0 || file.empty()) return -1;
    slots[free] = IncomingTransfer{};
    IncomingTransfer& in = slots[free];
    in.handle = handle;
    in.owner = owner;
    in.size = size;
    in.lastTick = now;
    in.partialName = std::string(file) + std::string(kPartialSuffix);
    in.fileName = file;
    return free;
}

int ReadFileAt(std::string_view path, std::int64_t offset, void* buffer, int n, int* count) {
    if (count) *count = 0;
    std::FILE* f = platform::fs::Open(path, "rb");
    if (!f) return 0;
    int got = 0;
    if (offset >= 0 && std::fseek(f, long(offset), SEEK_SET) == 0)
        got = int(std::fread(buffer, 1, std::size_t(n), f));
    std::fclose(f);
    if (count) *count = got;
    // A short read at the end of the file returns 0, yet count still tells how many bytes arrived.
    return got == n ? 1 : 0;
}

int WriteFileAt(std::string_view path, std::int64_t offset, const void* buffer, int n, int* count) {
    if (count) *count = 0;
    // "r+b" keeps the existing bytes, so blocks can be added at their offsets; "wb" would empty
    // the file and is used only when that open fails.
    std::FILE* f = platform::fs::Open(path, "r+b");
    if (!f) f = platform::fs::Open(path, "wb");
    if (!f) return 0;
    int put = 0;
    if (offset >= 0 && std::fseek(f, long(offset), SEEK_SET) == 0)
        put = int(std::fwrite(buffer, 1, std::size_t(n), f));
    // Closing flushes buffered bytes, so an error may show only here and must fail the write too.
    const bool closed = std::fclose(f) == 0;
    if (count) *count = put;
    return put == n && closed ? 1 : 0;
}

int GetFileLength(std::string_view path, std::int64_t* length) {
    const std::int64_t size = platform::fs::FileSize(path);
    if (size < 0) return 0;
    if (length) *length = size;
    return 1;
}

std::uint32_t FileByteSumBytewise(std::string_view path, std::int64_t n) {
    if (n == -1 && !GetFileLength(path, &n)) return 0;
    if (n < 1) return 0;
    std::FILE* f = platform::fs::Open(path, "rb");
    if (!f) return 0;
    std::uint32_t sum = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const int c = std::fgetc(f);
        // Past the end the read gives nothing to add.
        if (c == EOF) break;
        sum += std::uint32_t(c);
    }
    std::fclose(f);
    return sum;
}

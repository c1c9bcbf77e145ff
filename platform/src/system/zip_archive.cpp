// ZIP reading over libzip. libzip checks each entry's CRC-32 as it reads; the size check is ours
// so that a lying header cannot push out more than it stated.

#include "platform/zip_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <vector>

#include "platform/files.h"
#include "platform/path.h"
#include "system/lazy_library.h"

namespace platform {

namespace {

// The wrappers below receive this function itself rather than its result, so creating them does
// not need the library object yet.
LazyLibrary& ZipLibrary() {
    static LazyLibrary library(PLATFORM_LIBZIP_SONAME);
    return library;
}

#define PLATFORM_ZIP_FUNCTION(name) const LazyFunction<decltype(&::name)> name{ZipLibrary, #name};
PLATFORM_ZIP_FUNCTION(zip_discard)
PLATFORM_ZIP_FUNCTION(zip_open)
PLATFORM_ZIP_FUNCTION(zip_get_num_entries)
PLATFORM_ZIP_FUNCTION(zip_stat_init)
PLATFORM_ZIP_FUNCTION(zip_stat_index)
PLATFORM_ZIP_FUNCTION(zip_file_get_external_attributes)
PLATFORM_ZIP_FUNCTION(zip_fopen_index)
PLATFORM_ZIP_FUNCTION(zip_fread)
PLATFORM_ZIP_FUNCTION(zip_file_get_error)
PLATFORM_ZIP_FUNCTION(zip_error_code_zip)
PLATFORM_ZIP_FUNCTION(zip_fclose)
#undef PLATFORM_ZIP_FUNCTION

constexpr std::size_t kReadChunk = 32768;
constexpr std::uint8_t kUnixHost = 3;
// For entries made on Unix the upper 16 bits of the attributes hold the file mode: 0xA1FF0000
// shifted gives 0xA1FF, which is octal 120777, a symbolic link.
constexpr std::uint32_t kModeShift = 16;

}  // namespace

// A null archive means that nothing is open; Count and Entry test for it.
struct ZipArchive::Impl {
    zip_t* archive = nullptr;
};

ZipArchive::ZipArchive() : impl_(std::make_unique<Impl>()) {}

ZipArchive::~ZipArchive() {
    Close();
}

void ZipArchive::Close() {
    // zip_discard closes without trying to write changes. The pointer is cleared afterwards, so
    // closing twice is harmless.
    if (impl_->archive != nullptr) zip_discard(impl_->archive);
    impl_->archive = nullptr;
}

ZipOpenError ZipArchive::Open(std::string_view windowsPath) {
    // The previous archive is given up first, so after a failed Open nothing is open.
    Close();
    // Must come before the first libzip call, which needs the library to be there.
    if (!ZipLibrary().Loaded()) return ZipOpenError::kCannotOpen;
    std::string real = path::Resolve(windowsPath);
    int error = 0;
    impl_->archive = zip_open(real.c_str(), ZIP_RDONLY, &error);
    if (impl_->archive != nullptr) {
        // The size check runs on the opened archive, before the caller can read an entry; a
        // failure closes it again.
        if (EntriesFitInFile(fs::FileSize(windowsPath))) return ZipOpenError::kNone;
        Close();
        return ZipOpenError::kInconsistent;
    }
    switch (error) {
        case ZIP_ER_NOZIP:
            return ZipOpenError::kNotAnArchive;
        case ZIP_ER_INCONS:
            return ZipOpenError::kInconsistent;
        case ZIP_ER_MEMORY:
            return ZipOpenError::kNoMemory;
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
        case ZIP_ER_EOF:
            return ZipOpenError::kRead;
        default:
            return ZipOpenError::kCannotOpen;
    }
}

// Entries whose packed data overlap can unpack the same bytes many times over, far beyond what the
// archive's size allows; together they then claim more packed data than the file holds.
bool ZipArchive::EntriesFitInFile(std::int64_t fileSize) const {
    // A negative size gives no limit to compare with, so the archive is refused.
    if (fileSize < 0) return false;
    const std::int64_t count = Count();
    std::uint64_t packed = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(impl_->archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0) return false;
        if (!(st.valid & ZIP_STAT_COMP_SIZE)) continue;
        // packed never exceeds fileSize, so the subtraction cannot wrap, whereas adding first
        // could overflow with a huge stated size. With a file of 100 bytes and 70 counted, an
        // entry of 40 fails because only 30 remain.
        if (st.comp_size > std::uint64_t(fileSize) - packed) return false;
        packed += st.comp_size;
    }
    return true;
}

std::int64_t ZipArchive::Count() const {
    return impl_->archive == nullptr ? 0 : zip_get_num_entries(impl_->archive, 0);
}

bool ZipArchive::Entry(std::int64_t index, ZipEntryInfo& out) const {
    if (impl_->archive == nullptr || index < 0 || index >= Count()) return false;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(impl_->archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW, &st) != 0) {
        return false;
    }
    // libzip marks which fields it filled in, and those it did not must show defaults rather than
    // what the caller's struct held before.
    out = ZipEntryInfo{};
    if (st.valid & ZIP_STAT_NAME) out.name = st.name;
    if (st.valid & ZIP_STAT_SIZE) out.size = st.size;
    if (st.valid & ZIP_STAT_COMP_SIZE) out.compressedSize = st.comp_size;
    if (st.valid & ZIP_STAT_COMP_METHOD) out.method = st.comp_method;
    if (st.valid & ZIP_STAT_ENCRYPTION_METHOD) out.encrypted = st.encryption_method != ZIP_EM_NONE;
    // ZIP has no separate folder record; a name ending in a slash stands for one.
    out.isFolder = !out.name.empty() && out.name.back() == '/';
    zip_uint8_t host = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(impl_->archive, static_cast<zip_uint64_t>(index), 0, &host,
                                         &attributes) == 0 &&
        host == kUnixHost) {
        out.isLink = S_ISLNK(attributes >> kModeShift);
    }
    return true;
}

// The sink receives data while it is still being checked, so on any result but kNone the caller
// must discard what it was given. A sink that returns false stops the read with kSink.
ZipReadError ZipArchive::Read(std::int64_t index,
                              const std::function<bool(const char*, std::size_t)>& sink) const {
    ZipEntryInfo info;
    if (!Entry(index, info)) return ZipReadError::kCannotOpen;
    zip_file_t* file = zip_fopen_index(impl_->archive, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) return ZipReadError::kCannotOpen;
    std::vector<char> chunk(kReadChunk);
    std::uint64_t total = 0;
    ZipReadError result = ZipReadError::kNone;
    for (;;) {
        zip_int64_t n = zip_fread(file, chunk.data(), chunk.size());
        if (n < 0) {
            zip_error_t* error = zip_file_get_error(file);
            result = zip_error_code_zip(error) == ZIP_ER_CRC ? ZipReadError::kCrc : ZipReadError::kRead;
            break;
        }
        // The loop reads on to the end even when the stated size is reached, because only then do
        // surplus data and a wrong checksum show.
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        // Tested before the sink is called, so it never gets more than the stated size. For 40000
        // bytes, chunks of 32768 and 7232 pass, and one more byte ends with kTooLong.
        if (total > info.size) {
            result = ZipReadError::kTooLong;
            break;
        }
        if (!sink(chunk.data(), static_cast<std::size_t>(n))) {
            result = ZipReadError::kSink;
            break;
        }
    }
    zip_fclose(file);
    // Only a read without an earlier error is tested for missing bytes, so the first cause is the
    // one reported.
    if (result == ZipReadError::kNone && total != info.size) result = ZipReadError::kTooShort;
    return result;
}

}  // namespace platform

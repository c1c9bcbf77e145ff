#pragma once
// Reading ZIP archives: the entry list from the central directory and each entry's bytes, with the
// CRC-32 and the stated size checked. Writing is the caller's business.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum class ZipOpenError { kNone, kCannotOpen, kNotAnArchive, kInconsistent, kNoMemory, kRead };

enum class ZipReadError { kNone, kCannotOpen, kRead, kCrc, kTooLong, kTooShort, kSink };

struct ZipEntryInfo {
    std::string name;  // as stored; '/' separates folders
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    std::uint16_t method = 0;  // 0 stored, 8 deflated, others as the format numbers them
    bool isFolder = false;     // the name ends in '/'
    bool isLink = false;       // a symbolic link made on a Unix host
    bool encrypted = false;
};

class ZipArchive {
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Opens for reading a Windows path (see path.h). An archive whose entries claim more packed data
    // than the file holds (entries sharing their data) is refused as inconsistent.
    ZipOpenError Open(std::string_view windowsPath);
    void Close();
    std::int64_t Count() const;
    bool Entry(std::int64_t index, ZipEntryInfo& out) const;
    // Hands the entry's bytes to sink in pieces; sink returns false to stop. Fails when more or
    // fewer bytes than the stated size come out, or the CRC-32 differs.
    ZipReadError Read(std::int64_t index,
                      const std::function<bool(const char* data, std::size_t size)>& sink) const;

private:
    bool EntriesFitInFile(std::int64_t fileSize) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

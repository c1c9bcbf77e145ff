#pragma once
// What the fuzz programs share: a scratch folder for readers that take a path, and the fuzzer's
// bytes as text or as a file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_support {

// A private folder made at the first call and removed when the program ends.
const std::string& ScratchDir();
// Writes the bytes to a file under the scratch folder (folders made as needed); returns its path.
std::string WriteScratchFile(const std::string& relativePath, std::string_view bytes);
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Takes numbers off the front of the input for targets that need a few choices beside the bytes.
class Choices {
public:
    Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    std::uint32_t Word() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        return v;
    }
    std::string_view Rest() const { return {reinterpret_cast<const char*>(data_), size_}; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace fuzz_support

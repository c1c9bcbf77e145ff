/*
 * Copies and reads fixed-size char fields that may lack a terminator, and compares text by folding
 * ASCII capitals to lower case.
 */
#include "world/fixed_text.h"

#include <cstring>

void CopyFixedText(char* field, std::size_t size, std::string_view text) {
    if (size == 0) return;
    // The return above keeps size - 1 from wrapping at zero. A field of 4 given "abcdef" takes 3
    // characters and one zero.
    std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, size - n);
}

std::string_view FixedText(const char* field, std::size_t size) {
    const void* zero = std::memchr(field, 0, size);
    return {field, zero ? std::size_t(static_cast<const char*>(zero) - field) : size};
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareIgnoreCase(a, b) == 0;
}

int CompareIgnoreCase(std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + ('a' - 'A'));
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + ('a' - 'A'));
        if (x != y) return int(x) - int(y);
    }
    // With the shared part equal, the shorter text sorts first: "ab" before "abc".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

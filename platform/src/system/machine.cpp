/*
 * Reduces the system's machine id to 32 bits, with 0 meaning that no usable id was found.
 */
#include "platform/machine.h"

#include <cctype>
#include <optional>
#include <string>

#include "platform/files.h"

namespace platform {

namespace {
constexpr std::size_t kIdDigits = 32;
constexpr std::size_t kGroupDigits = 8;
constexpr const char* kIdFiles[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};

}  // namespace

std::uint32_t FoldMachineId(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    if (text.size() != kIdDigits) return 0;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
    std::uint32_t folded = 0;
    // XORs four groups of eight digits, so groups of values 1, 2, 4 and 8 give 15. The digit check
    // above keeps stoul from throwing.
    for (std::size_t at = 0; at < kIdDigits; at += kGroupDigits)
        folded ^= std::uint32_t(std::stoul(std::string(text.substr(at, kGroupDigits)), nullptr, 16));
    return folded;
}

std::uint32_t MachineNumber() {
    for (const char* file : kIdFiles) {
        // An id that folds to 0 counts as unusable too, and the next file is tried.
        if (std::optional<std::string> text = fs::ReadAll(file))
            if (std::uint32_t n = FoldMachineId(*text)) return n;
    }
    return 0;
}

}  // namespace platform

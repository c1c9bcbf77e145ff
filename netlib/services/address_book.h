#pragma once
// The address book file shared by every user of the computer: 128 numbers and addresses for
// direct links, and the installation id.

#include <array>
#include <cstdint>
#include <string>

namespace qfnet {

inline constexpr int kBookEntryCount = 128;
inline constexpr std::size_t kBookNameMax = 64;
inline constexpr std::size_t kBookNumberMax = 128;
inline constexpr char kBookFileName[] = "myNumbers.dat";

enum BookEntryKind : std::int32_t { kBookFree = 0, kBookTelephone = 1, kBookInternet = 2 };

// Raw layout, little-endian, as the file holds it.
struct BookEntry {
    std::int32_t kind;  // 0 free, 2 Internet, anything else a telephone number
    char name[kBookNameMax + 1];
    char number[kBookNumberMax];
    char unused[3];
};
static_assert(sizeof(BookEntry) == 200, "an address book entry is 200 bytes");

struct BookFile {
    std::array<BookEntry, kBookEntryCount> entries;
    std::uint32_t installationId;  // 0 = none
    char unused[512];
};
static_assert(sizeof(BookFile) == 26116, "the address book file is 26,116 bytes");

inline bool IsInternetEntry(const BookEntry& e) {
    return e.kind == kBookInternet;
}
inline bool IsTelephoneEntry(const BookEntry& e) {
    return e.kind != kBookFree && e.kind != kBookInternet;
}

// Where the file lives: "common" under the all-users folder, else the program folder.
std::string BookFilePath();
// Reads the whole file (moving a file from the old place first); missing, short or unreadable
// files read as an empty book.
BookFile LoadBook();
// Writes the whole file at once; false when it could not be written.
bool SaveBook(const BookFile& book);

std::string EntryName(const BookEntry& e);
std::string EntryNumber(const BookEntry& e);
void SetEntry(BookEntry& e, std::int32_t kind, const std::string& name, const std::string& number);

}  // namespace qfnet

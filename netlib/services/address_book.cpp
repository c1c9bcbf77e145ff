/*
 * Reads and writes the address book as one fixed block of bytes. A load starts from a zeroed book
 * and copies the file over it; a save writes the whole struct back. Nothing is merged, so a change
 * means loading the book, editing entries with SetEntry and saving the result.
 */
#include "services/address_book.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "platform/path.h"
#include "qfnet_exports.h"

namespace qfnet {

namespace {

constexpr char kCommonFolder[] = "common";
constexpr std::int32_t kPathMax = 1024;

// The old place: the root of the system drive, which on this system is the program folder.
std::string OldBookPath() {
    return platform::path::Join(platform::fs::ExecutableFolder(), kBookFileName);
}

template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    // strnlen stops at the field's end, so a text that fills it without a closing zero is still
    // read within bounds.
    return std::string(field, strnlen(field, N));
}

template <std::size_t N>
void PutText(char (&field)[N], const std::string& text, std::size_t max) {
    std::memset(field, 0, N);
    // The name field has 65 bytes and a max of 64: a 70-character name is cut to 64, and the
    // zeroed last byte ends it.
    std::memcpy(field, text.data(), std::min({text.size(), max, N - 1}));
}

BookFile EmptyBook() {
    BookFile book;
    std::memset(&book, 0, sizeof book);
    return book;
}

}  // namespace

std::string BookFilePath() {
    char folder[kPathMax] = {};
    if (QFNGetOrMakeAppDataPath(folder, kPathMax, kCommonFolder, 1, 1) != 1) return OldBookPath();
    return platform::path::Join(folder, kBookFileName);
}

BookFile LoadBook() {
    std::string path = BookFilePath();
    std::string old = OldBookPath();
    // Once the copy exists this test fails, so the old file cannot overwrite later changes.
    if (path != old && !platform::fs::Exists(path) && platform::fs::Exists(old))
        platform::fs::Copy(old, path, true);
    BookFile book = EmptyBook();
    std::optional<std::string> bytes = platform::fs::ReadAll(path);
    // A longer file is accepted and its extra bytes ignored.
    if (!bytes || bytes->size() < sizeof(BookFile)) return book;
    std::memcpy(&book, bytes->data(), sizeof book);
    // Texts from the file end inside their fields whatever the file says.
    for (BookEntry& e : book.entries) {
        e.name[kBookNameMax] = 0;
        e.number[kBookNumberMax - 1] = 0;
    }
    return book;
}

bool SaveBook(const BookFile& book) {
    return platform::fs::WriteAllAtomic(BookFilePath(),
                                        std::string_view(reinterpret_cast<const char*>(&book), sizeof book));
}

std::string EntryName(const BookEntry& e) {
    return FieldText(e.name);
}
std::string EntryNumber(const BookEntry& e) {
    return FieldText(e.number);
}

void SetEntry(BookEntry& e, std::int32_t kind, const std::string& name, const std::string& number) {
    e.kind = kind;
    PutText(e.name, name, kBookNameMax);
    PutText(e.number, number, kBookNumberMax - 1);
    std::memset(e.unused, 0, sizeof e.unused);
}

}  // namespace qfnet

/*
 * Reads and edits .ini files by section and key, one whole file at a time. A call resolves the
 * path, takes the single store lock and asks Load for the parsed Document, which comes from the
 * cache while the file's stamp still matches. Readers answer from that shared document and treat a
 * missing file as empty. Edits meet in Change, which works on a copy, writes the whole text back
 * and drops the cache entry, so the next read parses what is really on disk.
 */
#include "platform/profile.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/files.h"
#include "platform/path.h"
#include "system/ascii_case.h"
#include "system/profile_document.h"

namespace platform::profile {

namespace {

// Games read from a few dozen files; past this the cache starts over.
constexpr std::size_t kMaxCachedFiles = 128;

using detail::Document;

// Tells whether a file is still the one that was parsed. A file replaced by renaming another over
// it shows a new inode; one edited in place shows a new size or time. The default size of -1
// matches no real file.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = -1;
    timespec modified{};
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

struct CachedFile {
    FileStamp stamp;
    std::shared_ptr<const Document> document;
};

struct Store {
    // One lock for the cache and for every read-change-write, so two threads writing one file
    // cannot lose each other's change.
    std::mutex mutex;
    // The documents are const and shared, so clearing an entry does not disturb a caller that
    // still holds one.
    std::unordered_map<std::string, CachedFile> files;  // by resolved path
};

// A function-local static is built on first use and its construction is thread-safe, so calls made
// during static initialisation also find a ready store.
Store& TheStore() {
    static Store store;
    return store;
}

// stat follows symbolic links, so the stamp belongs to the target. Folders and devices give false
// and are handled by Load like a missing file.
bool StampOf(const std::string& real, FileStamp& out) {
    struct stat st;
    if (stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out = FileStamp{st.st_dev, st.st_ino, std::int64_t(st.st_size), st.st_mtim};
    return true;
}

// The parsed file, or null when it is missing or unreadable. Caller holds the lock.
std::shared_ptr<const Document> Load(Store& store, const std::string& real) {
    FileStamp stamp;
    // The stamp is taken before the bytes are read. If the file changes in between, the cached
    // stamp is the older one, so the next call sees a mismatch and reads again; the reverse order
    // could pair old text with a new stamp.
    if (!StampOf(real, stamp)) {
        store.files.erase(real);
        return nullptr;
    }
    auto it = store.files.find(real);
    if (it != store.files.end() && it->second.stamp == stamp) return it->second.document;
    auto bytes = fs::ReadAll(real);
    // A failed read caches nothing, so the next call tries again.
    if (!bytes) return nullptr;
    auto document = std::make_shared<const Document>(*bytes);
    // Emptying the whole map needs no record of use. With 128 files held, the next parse clears
    // them all and stores itself as the only entry.
    if (store.files.size() >= kMaxCachedFiles) store.files.clear();
    store.files[real] = CachedFile{stamp, document};
    return document;
}

// The result points into doc, so the caller must keep its shared_ptr alive while using it. A null
// doc, an unknown section and an unknown key all give null.
const detail::KeyLine* FindKey(const Document* doc, std::string_view section, std::string_view key) {
    if (!doc) return nullptr;
    const detail::Section* s = doc->Find(section);
    if (!s) return nullptr;
    // firstKey holds the first line of each name in lower case, so with "Size=1" and later
    // "SIZE=2" the answer is the first, 1.
    auto it = s->firstKey.find(ascii::Lowered(key));
    return it == s->firstKey.end() ? nullptr : &s->keys[it->second];
}

// The leading number of a value. It is gathered in 32 bits with wrap-around, so unsigned values
// written as decimal or hex (serials, colours) read back as the same bit pattern.
int ParseInt(std::string_view v) {
    std::size_t i = 0;
    bool negative = false;
    // Blanks are not skipped here, because the document has already trimmed the value; one kept
    // inside quotes, as in " 5", gives 0.
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    std::uint32_t value = 0;
    // Asking for two characters keeps a lone "0" out of this branch. "0x" with nothing after it
    // gives 0, and "0x1Fz" stops at the z with 31.
    if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
        for (i += 2; i < v.size(); ++i) {
            char c = ascii::ToLower(v[i]);
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) break;
            value = value * 16u + std::uint32_t(digit);
        }
    } else {
        for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) value = value * 10u + std::uint32_t(v[i] - '0');
    }
    // Negating in unsigned arithmetic is defined for each value: 5 becomes 0xFFFFFFFB, which the
    // cast turns into -5. In the same way "4294967295" comes back as -1.
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

// Applies an edit to the file under the lock and writes it back atomically when it changed.
template <typename Edit>
bool Change(std::string_view file, Edit edit, bool createWhenMissing) {
    // The edit callback returns whether it altered the document. The lock stays held from Load to
    // the end of the write, so the callback must not call back into functions here that take it.
    std::string real = path::Resolve(file);
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    std::shared_ptr<const Document> current = Load(store, real);
    if (!current) {
        // An unreadable file is not replaced: its contents would be lost.
        if (fs::Exists(real)) return false;
        // Deleting from a file that does not exist is a success with nothing to do, and it leaves
        // no empty file behind.
        if (!createWhenMissing) return true;
    }
    // The cached document may be shared, so the edit works on a copy.
    Document next = current ? *current : Document("");
    // When nothing changed the file is left alone and keeps its modification time.
    if (!edit(next)) return true;
    // Dropped before the write, so that whether the write succeeds or fails, the next Load goes
    // back to the disk.
    store.files.erase(real);
    return fs::WriteAllAtomic(file, next.Text());
}

}  // namespace

std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                      std::string_view file) {
    std::string real = path::Resolve(file);
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    std::shared_ptr<const Document> doc = Load(store, real);
    const detail::KeyLine* k = FindKey(doc.get(), section, key);
    // A key that is present with an empty value gives an empty string, not the default.
    return k ? k->value : std::string(defaultValue);
}

std::size_t GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                      char* buffer, std::size_t size, std::string_view file) {
    if (!buffer || size == 0) return 0;
    std::string value = GetString(section, key, defaultValue, file);
    // One byte is kept for the terminator, and the returned count leaves it out: "hello" into a
    // buffer of 4 stores "hel" and returns 3.
    std::size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return n;
}

int GetInt(std::string_view section, std::string_view key, int defaultValue, std::string_view file) {
    std::string value = GetString(section, key, "", file);
    // An empty value counts as missing and gives the default, but text without a leading number,
    // such as "abc", gives 0.
    return value.empty() ? defaultValue : ParseInt(value);
}

bool WriteString(std::string_view section, std::string_view key, std::string_view value, std::string_view file) {
    // A null pointer differs from an empty string here: a null key deletes the section and a null
    // value deletes the key, while "" is stored as an empty value. The key is tested first, so a
    // null key wins whatever the value is.
    if (key.data() == nullptr) return DeleteSection(section, file);
    if (value.data() == nullptr) return DeleteKey(section, key, file);
    // Checked before the file is touched, since a line break or a stray bracket would alter how
    // the neighbouring lines are read.
    if (!detail::IsWritable(section, key, value)) return false;
    return Change(file, [&](Document& d) { return d.Set(section, key, value); }, true);
}

bool WriteInt(std::string_view section, std::string_view key, int value, std::string_view file) {
    return WriteString(section, key, std::to_string(value), file);
}

bool DeleteKey(std::string_view section, std::string_view key, std::string_view file) {
    // The final false keeps a deletion from creating the file.
    return Change(file, [&](Document& d) { return d.RemoveKey(section, key); }, false);
}

bool DeleteSection(std::string_view section, std::string_view file) {
    return Change(file, [&](Document& d) { return d.RemoveSection(section); }, false);
}

std::vector<std::string> SectionNames(std::string_view file) {
    std::string real = path::Resolve(file);
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    std::vector<std::string> names;
    // Names come in order of first appearance, in their first spelling, and once even if the
    // section occurs several times in the file.
    if (auto doc = Load(store, real))
        for (const auto& s : doc->Sections()) names.push_back(s.name);
    return names;
}

std::vector<std::string> KeyNames(std::string_view section, std::string_view file) {
    std::string real = path::Resolve(file);
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    std::vector<std::string> names;
    auto doc = Load(store, real);
    const detail::Section* s = doc ? doc->Find(section) : nullptr;
    if (!s) return names;
    // The keys list keeps repeated lines, so names are compared in lower case and the first
    // spelling is the one returned.
    std::unordered_set<std::string> seen;
    for (const auto& k : s->keys)
        if (seen.insert(ascii::Lowered(k.name)).second) names.push_back(k.name);
    return names;
}

std::vector<std::string> SectionLines(std::string_view section, std::string_view file) {
    std::string real = path::Resolve(file);
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    std::vector<std::string> lines;
    auto doc = Load(store, real);
    const detail::Section* s = doc ? doc->Find(section) : nullptr;
    // Unlike KeyNames, repeated keys are all returned. The lines are rebuilt from the parsed
    // parts, so `a = "b"` comes back as a=b, and comments are left out.
    if (s)
        for (const auto& k : s->keys) lines.push_back(k.name + "=" + k.value);
    return lines;
}

void ForgetCache() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    // Only memory is released; edits were already written by Change, so nothing is lost and later
    // reads parse again.
    store.files.clear();
}

}  // namespace platform::profile

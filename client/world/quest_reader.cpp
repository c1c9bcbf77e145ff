#include "world/quest_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/files.h"
#include "platform/path.h"
#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_parsers.h"
#include "world/world_crc.h"

namespace {

constexpr const char* kSectionNames[kQuestSectionCount] = {
    "CREDITS", "STORY",    "TOKENS", "ITEMS",    "SPELLS", "MONSTERS", "SCENES", "GROUPS",
    "LEVELS",  "TERRAINS", "MAPS",   "ELEMENTS", "HANDS",  "EQUIP",    "THEMES", "TROPHIES"};

constexpr char kIncludeKeyword[] = "#include ";
constexpr std::size_t kIncludeKeywordLength = sizeof kIncludeKeyword - 1;
constexpr std::size_t kShortestKeptLine = 2;   // the line ending counts
constexpr std::size_t kTypicalLineBytes = 32;  // for the first guess at the line table's size

int AsciiUpper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : int(c);
}

// Asked of every line read: the prefixes are plain letters, so no library call per byte.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiUpper(static_cast<unsigned char>(text[i])) !=
            AsciiUpper(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

bool IsLeadingSpace(char c) {
    return c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

std::string_view FolderWithSlash(std::string_view path) {
    std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// The file name an include line names: blanks skipped, quotes dropped, cut at a control character.
std::string IncludeName(std::string_view rest) {
    std::size_t start = 0;
    while (start < rest.size() && IsLeadingSpace(rest[start])) ++start;
    std::string_view name = rest.substr(start);
    if (!name.empty() && name.front() == '"') name.remove_prefix(1);
    std::size_t quote = name.rfind('"');
    if (quote != std::string_view::npos) name = name.substr(0, quote);
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (static_cast<unsigned char>(name[i]) < 32) {
            name = name.substr(0, i);
            break;
        }
    }
    // Trailing blanks and dots never name a different file where worlds are written.
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.remove_suffix(1);
    return std::string(name);
}

}  // namespace

std::string QuestIncludedName(std::string_view line) {
    std::size_t skip = 0;
    while (skip < line.size() && IsLeadingSpace(line[skip])) ++skip;
    line.remove_prefix(skip);
    if (!StartsWithNoCase(line, kIncludeKeyword)) return {};
    return IncludeName(line.substr(kIncludeKeywordLength));
}

namespace {

// Whether a line that begins with this byte may be kept as it is: no blank or line end to skip,
// not a comment, not an include.
bool BeginsPlainLine(char c) {
    return !IsLeadingSpace(c) && c != ';' && c != '#';
}

#if defined(__SSE2__)
constexpr std::size_t kKeptStretch = 64;

// The line feeds, CRs and the bytes no kept line may begin with of one stretch, a bit a byte.
struct KeptMarks {
    std::uint64_t lf = 0, cr = 0, notPlain = 0;
};

// Whether every line that ends in the stretch at block is kept as it is; lineStart moves to the
// line the stretch's last line feed begins.
[[gnu::always_inline]] inline bool KeptStretch(const KeptMarks& m, const char* data, std::size_t size,
                                               std::size_t block, std::size_t& lineStart) {
    if (m.lf == 0) return true;
    // The stretch's first byte is a line's first or follows a byte of the run.
    const std::uint64_t crBefore = (m.cr << 1) | std::uint64_t(block > lineStart && data[block - 1] == '\r');
    const std::size_t firstLf = block + std::size_t(std::countr_zero(m.lf));
    const std::size_t next = block + kKeptStretch;
    const bool lastEndsHere = (m.lf >> (kKeptStretch - 1)) != 0;
    if ((m.lf & ~crBefore) != 0 || ((m.lf << 1) & m.notPlain) != 0 ||
        firstLf + 1 - lineStart > kQuestReadPiece ||
        (lastEndsHere && next < size && !BeginsPlainLine(data[next])))
        return false;
    lineStart = next - std::size_t(std::countl_zero(m.lf));
    return true;
}

// Blanks, line ends and the rarer control bytes alike count as not plain: a line that begins with
// one of the last is plain, but is left to the walk a line at a time rather than told apart here.
std::size_t KeptStretches(const char* data, std::size_t size, std::size_t block, std::size_t& lineStart) {
    for (; size - block >= kKeptStretch; block += kKeptStretch) {
        KeptMarks m;
        for (std::size_t at = 0; at < kKeptStretch; at += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + block + at));
            const __m128i isLow = _mm_cmpeq_epi8(_mm_min_epu8(b, _mm_set1_epi8(' ')), b);
            const __m128i isMark =
                _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(';')), _mm_cmpeq_epi8(b, _mm_set1_epi8('#')));
            m.lf |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8('\n'))))) << at;
            m.cr |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8('\r'))))) << at;
            m.notPlain |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_or_si128(isLow, isMark)))) << at;
        }
        if (!KeptStretch(m, data, size, block, lineStart)) break;
    }
    return block;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define MORVANE_KEPT_AVX2 1
// The same, thirty-two bytes a load where the processor has the wider registers.
[[gnu::target("avx2")]] std::size_t KeptStretchesAvx2(const char* data, std::size_t size, std::size_t block,
                                                      std::size_t& lineStart) {
    for (; size - block >= kKeptStretch; block += kKeptStretch) {
        KeptMarks m;
        for (std::size_t at = 0; at < kKeptStretch; at += 32) {
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + block + at));
            const __m256i isLow = _mm256_cmpeq_epi8(_mm256_min_epu8(b, _mm256_set1_epi8(' ')), b);
            const __m256i isMark = _mm256_or_si256(_mm256_cmpeq_epi8(b, _mm256_set1_epi8(';')),
                                                   _mm256_cmpeq_epi8(b, _mm256_set1_epi8('#')));
            m.lf |=
                std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, _mm256_set1_epi8('\n')))))
                << at;
            m.cr |=
                std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, _mm256_set1_epi8('\r')))))
                << at;
            m.notPlain |= std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_or_si256(isLow, isMark)))) << at;
        }
        if (!KeptStretch(m, data, size, block, lineStart)) break;
    }
    return block;
}
#endif
#endif

// From pos, the end of the lines in a row that are kept just as they are: each begins plainly and
// ends in CR LF within one read's piece. The line feeds are found sixteen bytes at a time, with no
// call a line; any other line is left to the caller.
std::size_t KeptAsTheyAreUntil(std::string_view all, std::size_t pos) {
    const char* const data = all.data();
    const std::size_t size = all.size();
    std::size_t lineStart = pos;
    if (lineStart >= size || !BeginsPlainLine(data[lineStart])) return lineStart;
    std::size_t block = lineStart;
#if defined(__SSE2__)
    // Sixty-four bytes a turn while every line in them is kept: each line feed follows a CR and
    // each line after one begins plainly, told by the marks of all the bytes at once. The first
    // stretch that breaks the rule is walked a line at a time below, which finds where.
#if defined(MORVANE_KEPT_AVX2)
    static const bool wide = __builtin_cpu_supports("avx2");
    block =
        wide ? KeptStretchesAvx2(data, size, block, lineStart) : KeptStretches(data, size, block, lineStart);
#else
    block = KeptStretches(data, size, block, lineStart);
#endif
#endif
    constexpr std::size_t kStep = 16;
    for (; block < size; block += kStep) {
        unsigned hits = 0;
#if defined(__SSE2__)
        if (size - block >= kStep) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + block));
            hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
        } else
#endif
        {
            for (std::size_t j = 0; j < kStep && block + j < size; ++j)
                if (data[block + j] == '\n') hits |= 1u << j;
        }
        for (; hits != 0; hits &= hits - 1) {
            // The line's first byte is no line feed, so k - 1 is inside it.
            const std::size_t k = block + std::size_t(std::countr_zero(hits));
            if (k + 1 - lineStart > kQuestReadPiece || data[k - 1] != '\r') return lineStart;
            lineStart = k + 1;
            if (lineStart == size || !BeginsPlainLine(data[lineStart])) return lineStart;
        }
    }
    return lineStart;
}

struct ReadState {
    std::string worldRoot;
    std::set<std::string> openFiles;
    // Each file's bytes, read once however often it is included.
    std::map<std::string, std::string> readFiles;
    std::string* text = nullptr;
    // Where the text begins in it: past what the top file skips at its head when its bytes are
    // the text.
    std::size_t textStart = 0;
    // The top file's bytes: never included again, so kept out of readFiles, in storage that
    // outlives the load.
    std::string* topBytes = nullptr;
};

// The top file is read into the storage the last text had. When every line of it is kept as it
// is, those bytes become the text: no copy, and no fresh pages or zeroing on a load after the
// first.
std::string& SpareReadStorage() {
    static std::string bytes;
    return bytes;
}

// The lines that begin with a section marker's '+' or '-', found as the lines are cut: the
// section index reads no other line again.
std::vector<int>& MarkerLines() {
    static std::vector<int> lines;
    return lines;
}

// The lines that may open with SCENE and those that may open with TOKEN, found as the lines are
// cut: the scene section is nearly all other lines, which the in-line token search would otherwise
// visit one by one.
std::vector<int>& KeywordCandidates(bool token) {
    static std::vector<int> lines[2];
    return lines[token ? 1 : 0];
}

// What a cut line's first byte makes of it, told by one look-up a line: a comment, a section
// marker, a line that may open with SCENE or with TOKEN (a cut line's first byte is no control
// byte: a blank, or a tab made one, a quote before the word, or the word's first letter).
enum LineOpening : std::uint8_t { kOpensComment = 1, kOpensMarker = 2, kMayOpenScene = 4, kMayOpenToken = 8 };

constexpr std::array<std::uint8_t, 256> kLineOpenings = [] {
    std::array<std::uint8_t, 256> t{};
    t[';'] = kOpensComment;
    t['+'] = t['-'] = kOpensMarker;
    t[' '] = t['"'] = kMayOpenScene | kMayOpenToken;
    t['S'] = t['s'] = kMayOpenScene;
    t['T'] = t['t'] = kMayOpenToken;
    return t;
}();

// Appends one file (relFolder is its folder inside the world) and what it includes.
void ReadQuestFileInto(ReadState& state, const std::string& realPath, const std::string& relFolder,
                       int depth) {
    std::string key = platform::path::Canonical(realPath);
    if (depth > kMaxIncludeDepth || state.openFiles.count(key) != 0) {
        QuestLog("*** Include skipped (nested too deep or including itself): %s", realPath.c_str());
        return;
    }
    const std::string* read = nullptr;
    if (depth == 0) {
        if (!platform::fs::ReadAllInto(realPath, *state.topBytes)) return;
        read = state.topBytes;
    } else {
        auto known = state.readFiles.find(key);
        if (known == state.readFiles.end()) {
            std::optional<std::string> bytes = platform::fs::ReadAll(realPath);
            if (!bytes) return;
            known = state.readFiles.emplace(key, std::move(*bytes)).first;
        }
        read = &known->second;
    }
    const std::string& bytes = *read;
    // Kept lines are never longer than the file, save a CR per bare line feed: grow once.
    state.text->reserve(state.text->size() + bytes.size() + bytes.size() / 16);
    state.openFiles.insert(key);
    std::string_view all(bytes);
    // Lines kept as they are lie one after another in the file: they are appended a run at a time.
    std::size_t runStart = 0, runEnd = 0;
    auto flush = [&] {
        if (runEnd > runStart) state.text->append(all.substr(runStart, runEnd - runStart));
        runStart = runEnd = 0;
    };
    std::size_t pos = 0;
    while (pos < all.size()) {
        if (const std::size_t keptUntil = KeptAsTheyAreUntil(all, pos); keptUntil > pos) {
            if (pos != runEnd) {
                flush();
                runStart = pos;
            }
            runEnd = pos = keptUntil;
            continue;
        }
        std::size_t newline = all.find('\n', pos);
        std::size_t pieceEnd = newline == std::string_view::npos ? all.size() : newline + 1;
        pieceEnd = std::min(pieceEnd, pos + kQuestReadPiece);
        std::string_view line = all.substr(pos, pieceEnd - pos);
        const std::size_t lineStart = pos;
        pos = pieceEnd;

        std::size_t skip = 0;
        while (skip < line.size() && IsLeadingSpace(line[skip])) ++skip;
        line.remove_prefix(skip);
        if (line.size() < kShortestKeptLine || line.front() == ';') continue;

        if (StartsWithNoCase(line, kIncludeKeyword)) {
            flush();
            std::string name = IncludeName(line.substr(kIncludeKeywordLength));
            std::string relative = relFolder + name;
            std::string included;
            if (!name.empty() && platform::path::ResolveUnder(state.worldRoot, relative, included)) {
                ReadQuestFileInto(state, included, std::string(FolderWithSlash(relative)), depth + 1);
            } else {
                QuestLog("*** Include refused (outside the world folder): %s", name.c_str());
            }
            state.text->append("\r\n");
            continue;
        }
        // A line ended by a bare line feed is kept as if it had been saved with CR LF.
        if (line.back() == '\n' && (line.size() < 2 || line[line.size() - 2] != '\r')) {
            flush();
            state.text->append(line.substr(0, line.size() - 1));
            state.text->append("\r\n");
            continue;
        }
        if (lineStart + skip != runEnd) {
            flush();
            runStart = lineStart + skip;
        }
        runEnd = pieceEnd;
    }
    if (depth == 0 && state.text->empty() && runEnd == all.size() && runEnd > runStart) {
        // Only lines kept as they are, up to the end: the text is the read bytes past what was
        // skipped at the top, left where they were read.
        state.text->swap(*state.topBytes);
        state.textStart = runStart;
    } else {
        flush();
    }
    state.openFiles.erase(key);
}

constexpr std::uint32_t RotateLeft(std::uint32_t v, unsigned n) {
    n &= 31;
    return n == 0 ? v : (v << n) | (v >> (32 - n));
}

constexpr std::size_t kCrcBlock = 32;  // the rotation comes round again after 32 bytes

// The quest CRC rotates by one per byte, so 32 bytes make a full turn: a block changes the sum by
// the XOR of its bytes each rotated by its distance from the block's end. That is linear, so the
// blocks are first XORed together and the rotations made once, on the folded block.
struct CrcFold {
    std::uint64_t words[kCrcBlock / 8] = {};

    // Folds the whole blocks at p; returns the bytes past them.
    std::size_t Blocks(const unsigned char* p, std::size_t size) {
        std::size_t at = 0;
        for (; size - at >= kCrcBlock; at += kCrcBlock) {
            std::uint64_t block[kCrcBlock / 8];
            std::memcpy(block, p + at, kCrcBlock);
            for (std::size_t w = 0; w < kCrcBlock / 8; ++w) words[w] ^= block[w];
        }
        return at;
    }

    // The CRC of the folded blocks followed by the left bytes at rest.
    std::uint32_t Finish(const unsigned char* rest, std::size_t left) const {
        std::uint32_t crc = kQuestCrcSeed;
        unsigned char folded[kCrcBlock];
        std::memcpy(folded, words, kCrcBlock);
        for (std::size_t k = 0; k < kCrcBlock; ++k) crc ^= RotateLeft(folded[k], unsigned(kCrcBlock - 1 - k));
        for (; left > 0; --left, ++rest) crc = RotateLeft(crc, 1) ^ *rest;
        return crc;
    }
};

// The processor may have no population count: counted by halves, not by a library call a stretch.
int BitCount(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((x * 0x0101010101010101u) >> 56);
}

// The bytes of a stretch of at most 64 that the line cut looks at, one bit a byte: the control
// bytes other than tabs (so those that become terminators), carriage returns and NULs.
struct CutMarks {
    std::uint64_t control = 0, cr = 0, nul = 0;
#if defined(__SSE2__)
    // A whole stretch's carriage returns, counted per byte lane: added up without a bit count.
    __m128i crLanes = _mm_setzero_si128();
#endif
};

constexpr std::size_t kCutStretch = 64;

// Marks a stretch and makes the cut in it: tabs become blanks, other control bytes terminators.
// A whole stretch's bytes as they were are folded into the CRC (two blocks: the first half of
// each into low, the second into high); a shorter one is left to the caller.
#if defined(__SSE2__)
CutMarks MarkAndCut(char* p, std::size_t size, __m128i& low, __m128i& high) {
    CutMarks m;
    if (size == kCutStretch) {
        const __m128i lastControl = _mm_set1_epi8(' ' - 1);
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i blank = _mm_set1_epi8(' ');
        for (std::size_t at = 0; at < kCutStretch; at += 16) {
            auto* where = reinterpret_cast<__m128i*>(p + at);
            const __m128i bytes = _mm_loadu_si128(where);
            if (at % kCrcBlock == 0)
                low = _mm_xor_si128(low, bytes);
            else
                high = _mm_xor_si128(high, bytes);
            const __m128i isTab = _mm_cmpeq_epi8(bytes, tab);
            const __m128i anyControl = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
            const __m128i isControl = _mm_andnot_si128(isTab, anyControl);
            m.control |= std::uint64_t(unsigned(_mm_movemask_epi8(isControl))) << at;
            const __m128i isCr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
            m.cr |= std::uint64_t(unsigned(_mm_movemask_epi8(isCr))) << at;
            m.crLanes = _mm_sub_epi8(m.crLanes, isCr);
            m.nul |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()))))
                     << at;
            // Nearly every stretch holds a line end: stored whole rather than a byte at a time.
            if (_mm_movemask_epi8(anyControl) != 0)
                _mm_storeu_si128(
                    where, _mm_or_si128(_mm_andnot_si128(anyControl, bytes), _mm_and_si128(isTab, blank)));
        }
        return m;
    }
#else
CutMarks MarkAndCut(char* p, std::size_t size) {
    CutMarks m;
#endif
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c >= ' ') continue;
        const std::uint64_t bit = std::uint64_t(1) << i;
        if (c == '\t') {
            p[i] = ' ';
            continue;
        }
        m.control |= bit;
        if (c == '\r') m.cr |= bit;
        if (c == '\0') m.nul |= bit;
        p[i] = '\0';
    }
    return m;
}

}  // namespace

const char* QuestSectionName(int section) {
    return section >= 0 && section < kQuestSectionCount ? kSectionNames[section] : "";
}

QuestFile& TheQuestFile() {
    static QuestFile quest = [] {
        QuestFile q;
        for (int i = 0; i < kQuestSectionCount; ++i) q.sections[i] = {kSectionNames[i], 0, 0, 0};
        return q;
    }();
    return quest;
}

namespace {

void EmptySections(QuestFile& q) {
    for (QuestSection& s : q.sections) s.firstLine = s.endLine = s.lineCount = 0;
}

}  // namespace

void FreeQuestText() {
    QuestFile& q = TheQuestFile();
    q.lines.clear();
    q.lines.shrink_to_fit();
    std::vector<int>().swap(KeywordCandidates(false));
    std::vector<int>().swap(KeywordCandidates(true));
    q.text = {};
    q.storage.clear();
    q.storage.shrink_to_fit();
    std::string().swap(SpareReadStorage());
    EmptySections(q);
}

int FindQuestSection(const char* text, int* nameLength) {
    std::string_view t(text == nullptr ? "" : text);
    for (int i = 0; i < kQuestSectionCount; ++i) {
        if (StartsWithNoCase(t, kSectionNames[i])) {
            if (nameLength != nullptr) *nameLength = int(std::strlen(kSectionNames[i]));
            return i;
        }
    }
    return -1;
}

std::uint32_t QuestTextCrc(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    CrcFold fold;
    const std::size_t folded = fold.Blocks(p, text.size());
    return fold.Finish(p + folded, text.size() - folded);
}

namespace {

// The quest text read, without its CRC; the text length, or -1 when it could not be held.
int ReadQuestText(std::string_view path) {
    QuestFile& q = TheQuestFile();
    // The last text's storage is this read's buffer, its bytes read over rather than cleared
    // first, and the last read's buffer takes what has to be copied: a few megabytes given back
    // and asked for again would be paged in afresh on every load.
    q.text = {};
    q.storage.swap(SpareReadStorage());
    q.storage.clear();
    q.lines.clear();
    KeywordCandidates(false).clear();
    KeywordCandidates(true).clear();
    EmptySections(q);
    ReadState state;
    state.topBytes = &SpareReadStorage();
    std::string real = platform::path::Resolve(path);
    state.worldRoot.assign(FolderWithSlash(real));
    if (state.worldRoot.empty()) state.worldRoot = ".";
    state.text = &q.storage;
    try {
        ReadQuestFileInto(state, real, "", 0);
    } catch (const std::bad_alloc&) {
        q.storage.clear();
        q.questCrc = kQuestCrcSeed;
        return -1;
    }
    q.text = std::string_view(q.storage).substr(state.textStart);
    return int(q.text.size());
}

}  // namespace

int LoadQuestText(std::string_view path) {
    const int length = ReadQuestText(path);
    QuestFile& q = TheQuestFile();
    if (length >= 0) q.questCrc = QuestTextCrc(q.text);
    return length;
}

int BuildQuestLines(std::string_view path) {
    QuestFile& q = TheQuestFile();
    int length = ReadQuestText(path);
    if (length < 0) return 0;
    // A text that is cut has its CRC taken from its bytes as the cut passes them, before it
    // changes them: one pass over the text fewer.
    auto uncut = [&q] {
        q.questCrc = QuestTextCrc(q.text);
        return 0;
    };
    if (length < 1) return uncut();
    // Only a CR before the first NUL counts; both are looked for no further than that CR.
    const void* firstCr = std::memchr(q.text.data(), '\r', q.text.size());
    if (firstCr == nullptr) return uncut();
    const std::size_t crAt = std::size_t(static_cast<const char*>(firstCr) - q.text.data());
    if (std::memchr(q.text.data(), '\0', crAt) != nullptr) return uncut();
    q.lines.reserve(q.text.size() / kTypicalLineBytes + 10);
    MarkerLines().clear();
    // Tabs become blanks and every other control byte a terminator; a line starts at the first
    // byte that is no terminator after one (or at the text's start). A stretch of bytes is marked
    // and cut at once, and its line starts read from the marks.
    char* const text = q.storage.data() + (q.text.data() - q.storage.data());
    const std::size_t size = q.text.size();
    int carriageReturns = 0;
    bool pastNul = false;
    std::uint64_t endsInControl = 1;  // the text's start counts as after a terminator
    CrcFold fold;
#if defined(__SSE2__)
    __m128i low = _mm_setzero_si128(), high = _mm_setzero_si128();
    // The CRs of whole stretches before any NUL, per byte lane: four at most a stretch, so the
    // lanes are added up before they can pass 255.
    constexpr int kTallyStretches = 63;
    __m128i crTally = _mm_setzero_si128();
    int tallied = 0;
    auto addTally = [&] {
        const __m128i sums = _mm_sad_epu8(crTally, _mm_setzero_si128());
        carriageReturns += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
        crTally = _mm_setzero_si128();
        tallied = 0;
    };
#endif
    auto takeCrc = [&](const unsigned char* rest, std::size_t left) {
#if defined(__SSE2__)
        std::uint64_t halves[kCrcBlock / 8];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(halves + 2), high);
        for (std::size_t w = 0; w < kCrcBlock / 8; ++w) fold.words[w] ^= halves[w];
#endif
        q.questCrc = fold.Finish(rest, left);
    };
    for (std::size_t at = 0; at < size; at += kCutStretch) {
        const std::size_t stretch = std::min(kCutStretch, size - at);
        char* const p = text + at;
#if defined(__SSE2__)
        const bool folds = stretch < kCutStretch;
#else
        const bool folds = true;
#endif
        if (folds) {
            // The bytes the cut is about to change, into the CRC first.
            const auto* bytes = reinterpret_cast<const unsigned char*>(p);
            const std::size_t folded = fold.Blocks(bytes, stretch);
            if (at + stretch == size && stretch < kCutStretch) takeCrc(bytes + folded, stretch - folded);
        }
#if defined(__SSE2__)
        const CutMarks m = MarkAndCut(p, stretch, low, high);
#else
        const CutMarks m = MarkAndCut(p, stretch);
#endif
        // Only the CRs before the first NUL count.
#if defined(__SSE2__)
        const bool tally = !pastNul && m.nul == 0 && stretch == kCutStretch;
        if (tally) {
            crTally = _mm_add_epi8(crTally, m.crLanes);
            if (++tallied == kTallyStretches) addTally();
        }
#else
        const bool tally = false;
#endif
        if (!pastNul && !tally) {
            std::uint64_t counted = m.cr;
            if (m.nul != 0) {
                counted &= (m.nul & (~m.nul + 1)) - 1;
                pastNul = true;
            }
            carriageReturns += BitCount(counted);
        }
        const std::uint64_t inStretch =
            stretch == kCutStretch ? ~std::uint64_t(0) : (std::uint64_t(1) << stretch) - 1;
        std::uint64_t starts = ~m.control & ((m.control << 1) | endsInControl) & inStretch;
        endsInControl = m.control >> (kCutStretch - 1);
        for (; starts != 0; starts &= starts - 1) {
            char* const line = p + std::countr_zero(starts);
            if (const std::uint8_t opening = kLineOpenings[static_cast<unsigned char>(*line)]; opening != 0) {
                if (opening == kOpensComment) continue;
                const int index = int(q.lines.size());
                if (opening == kOpensMarker) MarkerLines().push_back(index);
                if ((opening & kMayOpenScene) != 0) KeywordCandidates(false).push_back(index);
                if ((opening & kMayOpenToken) != 0) KeywordCandidates(true).push_back(index);
            }
            q.lines.push_back(line);
        }
    }
    if (size % kCutStretch == 0) takeCrc(nullptr, 0);
#if defined(__SSE2__)
    addTally();
#endif
    int count = int(q.lines.size());
    QuestLog("We read %d meaningful lines in %d byte quest file (%d comments)", count, length,
             carriageReturns - count);
    return count;
}

QuestLines SectionLines(QuestSectionId section) {
    const QuestFile& q = TheQuestFile();
    const QuestSection& s = q.sections[section];
    if (s.lineCount <= 0 || s.firstLine < 0 || s.firstLine + s.lineCount > int(q.lines.size())) return {};
    return {q.lines.data() + s.firstLine, s.lineCount};
}

QuestLineIndexes SectionLinesMayOpen(QuestSectionId section, QuestKeyword keyword) {
    const QuestFile& q = TheQuestFile();
    const QuestLines all = SectionLines(section);
    if (all.count == 0) return {};
    const int first = int(all.first - q.lines.data());
    const std::vector<int>& candidates = KeywordCandidates(keyword == QuestKeyword::kToken);
    const auto from = std::lower_bound(candidates.begin(), candidates.end(), first);
    const auto to = std::lower_bound(from, candidates.end(), first + all.count);
    return {candidates.data() + (from - candidates.begin()), int(to - from)};
}

namespace {

void IndexSections(QuestFile& q) {
    int openedAt[kQuestSectionCount];
    std::fill(std::begin(openedAt), std::end(openedAt), -1);
    for (const int i : MarkerLines()) {
        const char* line = q.lines[i];
        int section = FindQuestSection(line + 1, nullptr);
        if (section < 0) {
            QuestLog("*** Unexpected Section name (%s) in quest file.", line);
            continue;
        }
        QuestSection& s = q.sections[section];
        if (line[0] == '+') {
            if (s.lineCount >= 1) QuestLog("*** Quest File has multiple %s sections.", s.name);
            openedAt[section] = i;
            continue;
        }
        if (openedAt[section] < 0) {
            // A closing marker without its opening: logged and ignored.
            QuestLog("*** Quest section is broken: %s", s.name);
            continue;
        }
        s.firstLine = openedAt[section] + 1;
        s.endLine = i;
        s.lineCount = i - openedAt[section] - 1;
        openedAt[section] = -1;
    }
    for (int section = 0; section < kQuestSectionCount; ++section) {
        if (openedAt[section] >= 0) QuestLog("*** Quest section is broken: %s", q.sections[section].name);
    }
}

void RunParsers() {
    QuestLog("Loaded %d spells", ParseSpells());
    QuestLog("Loaded %d monsters", ParseMonsters());
    QuestLog("Loaded %d monster groups", ParseMonsterGroups());
    QuestLog("Loaded %d character levels", ParseLevels());
    int tokens = ParseTokens();
    int inLine = ParseInlineTokens();
    QuestLog("Loaded %d tokens (%d in-line)", tokens + inLine, inLine);
    QuestLog("Loaded %d items", ParseItems());
    QuestLog("Loaded %d trophies", ParseTrophies());
    QuestLog("Loaded %d terrains", ParseTerrains());
    QuestLog("Loaded %d elements", ParseElements());
    QuestLog("Loaded %d equip types", ParseEquipNames());
    QuestLog("Loaded %d hands", ParseHands());
    QuestLog("Loaded %d sound themes", ParseSoundThemes());
    QuestLog("Loaded %d maps", ParseMaps());
}

}  // namespace

int LoadQuestFile(std::string_view path) {
    auto started = std::chrono::steady_clock::now();
    QuestFile& q = TheQuestFile();
    q.path = std::string(path);
    QuestLog("Loading Quest File: %.*s", int(path.size()), path.data());
    int lines = BuildQuestLines(path);
    if (lines > 0) {
        IndexSections(q);
        RunParsers();
    } else {
        // Never leave the previous world's rules half in force.
        if (!platform::fs::Exists(path))
            QuestLog("*** Quest file not found: %.*s", int(path.size()), path.data());
        ClearQuestTables();
        ResetDefaultNames();
        QuestLog("*** Quest file has no lines (carriage-return line endings required)");
    }
    std::string worldFolder(FolderWithSlash(path));
    if (!worldFolder.empty()) worldFolder.pop_back();
    q.worldCrc = q.questCrc ^ WorldFileSum(worldFolder);
    QuestLog("World CRC: %08X", q.worldCrc);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    QuestLog("Spent %d.%03d seconds loading and parsing Quest File (%d lines)", int(ms / 1000),
             int(ms % 1000), lines);
    return lines;
}

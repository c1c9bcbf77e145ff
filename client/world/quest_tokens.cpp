// The TOKENS section (quest tokens and the diary's chapters) and the TOKEN lines of the scenes.
#include <algorithm>
#include <cstring>

#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_parse_util.h"
#include "world/quest_parsers.h"
#include "world/quest_reader.h"

namespace {

constexpr int kTokenArgsRequired = 2;
constexpr int kChapterArgsRequired = 5;
constexpr int kInlineArgsRequired = 2;
constexpr int kInlineArgsUsed = 3;

void AddChapter(const QuestLineArgs& a, WorldTables& t) {
    if (a.count < kChapterArgsRequired || t.chapterCount >= kChapterCount) return;
    const int first = std::clamp(a.Number(2), 0, kTokenCount - 1);
    const int last = std::clamp(a.Number(3), 0, kTokenCount - 1);
    if (first > last) {
        QuestLog("*** Chapter lists no tokens (first above last) (%s)", a.Text(4));
        return;
    }
    ChapterRecord& c = t.chapters[t.chapterCount++];
    std::memset(&c, 0, sizeof c);
    c.number = a.Number(1);
    c.firstToken = first;
    c.lastToken = last;
    CopyQuestField(c.title, a.Text(4));
    CopyQuestField(c.subtitle, a.Text(5));
    CopyQuestField(c.footer, a.Text(6));
}

}  // namespace

int ParseTokens() {
    WorldTables& t = SmallTables();
    std::memset(t.chapters, 0, sizeof t.chapters);
    t.chapterCount = 0;
    std::memset(t.tokens, 0, sizeof t.tokens);
    static QuestLineArgs a;
    int stored = 0;
    for (const char* line : SectionLines(kSectionTokens)) {
        a.Split(line);
        if (a.count < kTokenArgsRequired) {
            QuestLog("*** Not enough arguments in Token (2 required) (%s)", line);
            continue;
        }
        if (IsQuestKeyword(a.Text(0), "chapter")) {
            AddChapter(a, t);
            continue;
        }
        const int id = a.Number(0);
        if (id < 0 || id >= kTokenCount) {
            QuestLog("*** Token has ID out of range (0-%d) (%s)", kTokenCount - 1, line);
            continue;
        }
        TokenRecord& token = t.tokens[id];
        if (token.inUse != 0) QuestLog("*** Duplicate use of token ID %d (%s)", id, line);
        token.inUse = 1;
        CopyQuestField(token.name, a.Text(1));
        ++stored;
    }
    return stored;
}

namespace {

// Whether a line's first argument can be SCENE or TOKEN: its first letter after the blanks and an
// opening quote is the first letter of the argument.
bool MayStartWithKeyword(const char* line) {
    const auto* p = reinterpret_cast<const unsigned char*>(line);
    while (*p != '\0' && *p <= ' ') ++p;
    if (*p == '"') ++p;
    // Plain letters: the library's toupper is a call per scene line.
    return *p == 'S' || *p == 's' || *p == 'T' || *p == 't';
}

// Whether a line plainly opens with the SCENE keyword and a second argument: the word, in any
// case, straight after the blanks and followed by a blank or a comma.
bool IsPlainSceneLine(const char* line) {
    const auto* p = reinterpret_cast<const unsigned char*>(line);
    while (*p != '\0' && *p <= ' ') ++p;
    for (const char* k = "SCENE"; *k != '\0'; ++k, ++p) {
        if ((*p & ~0x20u) != unsigned(*k)) return false;
    }
    return *p == ',' || (*p != '\0' && *p <= ' ');
}

}  // namespace

int ParseInlineTokens() {
    WorldTables& t = SmallTables();
    const std::vector<const char*>& lines = TheQuestFile().lines;
    static QuestLineArgs a;
    static QuestLineArgs sceneArgs;
    // The scene a message names is that of the last SCENE line before it, looked for only when a
    // message needs it: most scenes have no TOKEN line to report, and their lines are not read.
    const QuestLineIndexes sceneLines = SectionLinesMayOpen(kSectionScenes, QuestKeyword::kScene);
    const int* nextScene = sceneLines.begin();
    int scene = 0;
    auto sceneBefore = [&](int lineIndex) {
        for (; nextScene != sceneLines.end() && *nextScene < lineIndex; ++nextScene) {
            const char* line = lines[std::size_t(*nextScene)];
            if (!MayStartWithKeyword(line)) continue;
            const bool plain = IsPlainSceneLine(line);
            sceneArgs.SplitFirst(line, kInlineArgsUsed);
            if (plain ||
                (sceneArgs.count >= kInlineArgsRequired && IsQuestKeyword(sceneArgs.Text(0), "SCENE")))
                scene = sceneArgs.Number(1);
        }
        return scene;
    };
    int stored = 0;
    for (const int index : SectionLinesMayOpen(kSectionScenes, QuestKeyword::kToken)) {
        const char* line = lines[std::size_t(index)];
        // Its first letter or, failing that, three arguments decide whether a line is a TOKEN
        // line; a SCENE line among these is left to sceneBefore.
        if (!MayStartWithKeyword(line) || IsPlainSceneLine(line)) continue;
        a.SplitFirst(line, kInlineArgsUsed);
        if (a.count < kInlineArgsRequired || !IsQuestKeyword(a.Text(0), "TOKEN")) continue;
        const int id = a.Number(1);
        if (id < 0 || id >= kTokenCount) {
            QuestLog("*** Invalid token (#%d) found in-line in or after scene %d", id, sceneBefore(index));
            continue;
        }
        TokenRecord& token = t.tokens[id];
        if (token.inUse != 0)
            QuestLog("*** Duplicate use of token ID %d in or after scene %d (%s)", id, sceneBefore(index),
                     line);
        token.inUse = 1;
        CopyQuestField(token.name, a.Text(2));
        ++stored;
    }
    return stored;
}

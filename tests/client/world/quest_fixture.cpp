/*
 * Gives each test an empty world to load quest text into. SetUp binds the shared arena, clears its
 * tables and routes log lines into log_. LoadSection wraps its lines in section marks and passes
 * them to LoadQuest, which writes quest.txt, clears the log and loads the file. Rejections and
 * Logged therefore speak of the latest load, while the arena itself lives on from test to test.
 */
#include "quest_fixture.h"

#include <filesystem>
#include <memory>

#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_reader.h"

namespace {

// Allocated on first use and kept until the program ends, so the binding stays valid between
// tests.
GameArena* SharedArena() {
    static std::unique_ptr<GameArena> arena = AllocateGameArena();
    return arena.get();
}

std::string ToCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Adds a return before each line feed without looking at what precedes it, so text that
        // already has both must be written raw.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

void QuestTest::SetUp() {
    BindGameArena(SharedArena());
    // Comes after the binding, because it clears the tables of the bound arena.
    ClearQuestTables();
    std::filesystem::create_directories(WorldFolder());
    SetQuestLogSink([this](const std::string& line) { log_.push_back(line); });
}

void QuestTest::TearDown() {
    // The sink holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed.
    SetQuestLogSink({});
}

std::string QuestTest::WriteWorldFile(const std::string& name, const std::string& text, bool raw) {
    std::string path = WorldFolder() + "/" + name;
    // The name may contain a subfolder, which is created here.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    test_support::WriteWholeFile(path, raw ? text : ToCrLf(text));
    return path;
}

int QuestTest::LoadQuest(const std::string& text, bool raw) {
    WriteWorldFile("quest.txt", text, raw);
    log_.clear();
    return LoadQuestFile(QuestPath());
}

int QuestTest::LoadSection(const std::string& section, const std::vector<std::string>& lines) {
    std::string text = "+" + section + "\n";
    for (const std::string& line : lines) text += line + "\n";
    text += "-" + section + "\n";
    return LoadQuest(text);
}

std::vector<std::string> QuestTest::Rejections() const {
    std::vector<std::string> out;
    for (const std::string& line : log_) {
        // Searching backwards from position 0 can match only at the start of the line.
        if (line.rfind("*** ", 0) == 0) out.push_back(line);
    }
    return out;
}

bool QuestTest::Logged(const std::string& part) const {
    for (const std::string& line : log_) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

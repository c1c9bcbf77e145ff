// The check an author gets after a reload: a broken world's faults named by file and line, and
// the shipped worlds without any.
#include "play/script/script_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> Lines(const std::vector<ScriptProblem>& problems) {
    std::vector<std::string> lines;
    for (const ScriptProblem& p : problems) lines.push_back(ScriptProblemLine(p));
    return lines;
}

TEST(ScriptCheck, EachFaultIsNamedWithItsFileAndLine) {
    test_support::TempDir world;
    const fs::path root = world.Path();
    Write(root / "quest.txt",
          "; a world\r\n#include missing.txt\r\n+ITEMS\r\n-ITEMS\r\n#include scenes\\broken.txt\r\n");
    Write(root / "scenes" / "broken.txt",
          "+SCENES\r\n"
          "SCENE, 1, glade, , \"Fine\"\r\n"
          "IF L, @lost\r\n"
          "N: \"quoted\" speech is fine\r\n"
          "END\r\n"
          "@lost\r\n"
          "END\r\n"
          "SCENE, 2, glade, , \"Broken\"\r\n"
          "N: \"never closed\r\n"
          "FIGTH, 1\n"  // a bare line feed: lines are still counted right
          "GOTO @nowhere\r\n"
          "IF= @lost\r\n"  // scene 1's label, not this scene's
          "GOTO EXIT\r\n"
          "#include other.txt\r\n"
          "-SCENES\r\n");
    EXPECT_EQ(Lines(CheckQuestScripts((root / "quest.txt").string())),
              (std::vector<std::string>{
                  "quest.txt(2): included file not found: missing.txt",
                  "scenes\\broken.txt(9): unclosed quote",
                  "scenes\\broken.txt(10): unknown command 'FIGTH'",
                  "scenes\\broken.txt(14): included file not found: other.txt",
                  "scenes\\broken.txt(11): jump to a missing label '@nowhere'",
                  "scenes\\broken.txt(12): jump to a missing label '@lost'",
              }));
}

TEST(ScriptCheck, TheShippedWorldsHaveOnlyTheFaultTheProvingGroundMeans) {
    const std::string worlds = test_support::GameDir() + "/worlds/";
    EXPECT_EQ(Lines(CheckQuestScripts(worlds + "evergreen/quest.txt")), std::vector<std::string>{});
    // The proving ground tries a jump that finds no label, on purpose.
    EXPECT_EQ(Lines(CheckQuestScripts(worlds + "proving/quest.txt")),
              std::vector<std::string>{"scenes\\proving.txt(131): jump to a missing label '@nowhere'"});
}

}  // namespace

#pragma once
// What an author is told after reloading a world: the quest file read again as the reader reads
// it, with each file's own line numbers, and the faults that the reader skips without a word or
// that the scene scripts would stop on when played.

#include <string>
#include <string_view>
#include <vector>

struct ScriptProblem {
    std::string file;  // as the include line named it, "quest.txt" for the top file
    int line = 0;      // 1-based, in that file
    std::string text;
};

// Included files that are missing, and in the SCENES section: unclosed quotes, unknown commands
// and jumps (GOTO, IF and the compare jumps) to labels their scene does not have.
std::vector<ScriptProblem> CheckQuestScripts(std::string_view questPath);

// "scenes\glades.txt(12): unknown command 'FIGTH'".
std::string ScriptProblemLine(const ScriptProblem& problem);

// Checks the loaded world's quest file, writes each problem to the quest log and shows them to the
// author in one box. Nothing is shown when there are none.
void ReportQuestScriptProblems(std::string_view questPath);

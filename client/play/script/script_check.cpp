/*
 * Reads a quest file and the files it includes without running anything, and collects the mistakes
 * it finds in the scene section. CheckFile() walks the lines and follows includes, passing scene
 * lines to CheckSceneLine(), while one CheckState carries the section, labels and jumps across
 * file borders. Jumps are judged when a scene ends, since a label may stand below the jump that
 * uses it. ReportQuestScriptProblems() then logs the result and shows it in a box.
 */
#include "play/script/script_check.h"

#include <algorithm>
#include <optional>
#include <set>

#include "core/game_message_box.h"
#include "core/main_frame.h"
#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/path.h"
#include "play/script/quest_args.h"
#include "play/script/scene_keywords.h"
#include "world/fixed_text.h"
#include "world/quest_log.h"
#include "world/quest_reader.h"

namespace {

constexpr std::size_t kShownProblems = 12;  // the box lists this many; the log has them all

std::string Lower(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A jump seen in the current scene, kept with its place so that a missing label is reported where
// the jump stands.
struct Jump {
    std::string label;  // lower case, with its '@'
    std::string file;
    int line;
};

struct CheckState {
    std::string root;  // the world folder, real, with its slash
    std::vector<ScriptProblem> problems;
    // Canonical names of the files now being read, from the quest file down the chain of includes.
    std::set<std::string> open;
    int section = -1;
    bool inScene = false;
    std::set<std::string> labels;
    std::vector<Jump> jumps;

    void Add(const std::string& file, int line, std::string text) {
        problems.push_back({file, line, std::move(text)});
    }
    // The scene ends: its jumps must land on its own labels.
    void EndScene() {
        for (const Jump& j : jumps)
            if (!labels.count(j.label)) Add(j.file, j.line, "jump to a missing label '" + j.label + "'");
        // Labels belong to one scene, so the next one starts empty and may reuse the same names.
        labels.clear();
        jumps.clear();
        inScene = false;
    }
};

// A jump's target this check can judge: a label of the same scene, spelt out.
bool IsOwnSceneLabel(std::string_view target) {
    return target.size() > 1 && target[0] == '@' && target.find('#') == std::string_view::npos &&
           target.find('%') == std::string_view::npos;
}

void CheckSceneLine(CheckState& st, const std::string& file, int number, std::string_view text) {
    // The view is not terminated at the end of the line, and SplitQuestArgs() takes a C string,
    // hence the copy.
    const std::string line(text);
    QuestArgs args;
    const int count = SplitQuestArgs(line.c_str(), args, kMaxQuestArgs);
    const std::string_view first = args.arg[0];
    if (EqualsIgnoreCase(first, "SCENE")) {
        // A new SCENE line also ends the scene before it, so that one's jumps are settled first.
        st.EndScene();
        st.inScene = true;
        return;
    }
    // Quotes must come in pairs; the line is still checked further after this report.
    if (std::count(line.begin(), line.end(), '"') % 2 != 0) st.Add(file, number, "unclosed quote");
    if (first.empty()) return;
    const std::int32_t code = LookupSceneKeyword(first, nullptr);
    if (code == kKwLabel) {
        st.labels.insert(Lower(first));
        return;
    }
    if (code == kKwUnknown) {
        st.Add(file, number, "unknown command '" + std::string(first) + "'");
        return;
    }
    std::string target;
    // The target is argument 1 for a goto and for the compare-result jumps, but argument 2 for
    // kKwIf, which has its condition first. The count tests leave the target empty when the
    // argument is absent, and an empty target is not recorded.
    if (code == kKwGoto && count > 1) target = args.arg[1];
    if (code == kKwIf && count > 2) target = args.arg[2];
    if ((code == kKwIfEqual || code == kKwIfAbove || code == kKwIfBelow || code == kKwIfAtMost ||
         code == kKwIfAtLeast || code == kKwIfNotEqual || code == kKwIfEven || code == kKwIfOdd) &&
        count > 1)
        target = args.arg[1];
    if (st.inScene && IsOwnSceneLabel(target)) st.jumps.push_back({Lower(target), file, number});
}

// Checks one file and calls itself for includes. A file already open further up the chain is
// skipped, which ends include loops, yet the same file may be included twice in a row because its
// key is removed on leaving.
void CheckFile(CheckState& st, const std::string& real, const std::string& file, int depth) {
    const std::string key = platform::path::Canonical(real);
    if (depth > kMaxIncludeDepth || st.open.count(key)) return;
    const std::optional<std::string> bytes = platform::fs::ReadAll(real);
    if (!bytes) return;
    st.open.insert(key);
    const std::string_view folder = platform::path::Folder(file);
    std::string_view rest(*bytes);
    // The number advances on skipped lines too, so reports match the file's own numbering.
    for (int number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Also removes the carriage return left over from a CRLF line end.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line.front() == ';') continue;
        if (const std::string name = QuestIncludedName(line); !name.empty()) {
            // An include is taken relative to the folder of the file that names it: "b.txt" inside
            // "sub\a.txt" becomes "sub\b.txt". The result must still lie under the root.
            const std::string relative = folder.empty() ? name : std::string(folder) + "\\" + name;
            std::string included;
            if (!platform::path::ResolveUnder(st.root, relative, included))
                st.Add(file, number, "include refused (outside the world folder): " + name);
            else if (!platform::fs::Exists(included))
                st.Add(file, number, "included file not found: " + name);
            else
                CheckFile(st, included, relative, depth + 1);
            continue;
        }
        if (line.front() == '+' || line.front() == '-') {
            const std::string marker(line.substr(1));
            const int section = FindQuestSection(marker.c_str(), nullptr);
            // Either marker of the scene section ends the scene in progress, so its jumps are not
            // matched with labels beyond it.
            if (section == kSectionScenes) st.EndScene();
            st.section = line.front() == '+' ? section : -1;
            continue;
        }
        if (st.section == kSectionScenes) CheckSceneLine(st, file, number, line);
    }
    st.open.erase(key);
}

}  // namespace

std::vector<ScriptProblem> CheckQuestScripts(std::string_view questPath) {
    CheckState st;
    const std::string real = platform::path::Resolve(questPath);
    st.root = std::string(platform::path::Folder(real));
    if (st.root.empty()) st.root = ".";
    CheckFile(st, real, std::string(platform::path::FileName(real)), 0);
    // The last scene may run to the end of the file with nothing after it to close it, so its
    // jumps are checked here.
    st.EndScene();
    return st.problems;
}

std::string ScriptProblemLine(const ScriptProblem& problem) {
    return problem.file + "(" + std::to_string(problem.line) + "): " + problem.text;
}

void ReportQuestScriptProblems(std::string_view questPath) {
    const std::vector<ScriptProblem> problems = CheckQuestScripts(questPath);
    if (problems.empty()) return;
    std::string text;
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const std::string line = ScriptProblemLine(problems[i]);
        // The line is passed as an argument, not as the format, because script text may contain
        // percent signs.
        QuestLog("*** %s", line.c_str());
        if (i < kShownProblems) text += line + "\r\n";
    }
    // With 15 problems the box shows 12 lines and then "... and 3 more".
    if (problems.size() > kShownProblems)
        text += "... and " + std::to_string(problems.size() - kShownProblems) + " more (see the log).\r\n";
    GameMessageBox(MainFrame(), text,
                   std::to_string(problems.size()) + (problems.size() == 1 ? " Problem" : " Problems") +
                       " in the Quest File",
                   platform::MB_OK);
}

/*
 * Keeps the stepper's state and answers, through ShouldHoldScript(), whether the next script line
 * has to wait. LoadScene() turns the quest file's lines into rows, Hold() matches the running line
 * to a row and applies pause, step and breakpoint, and ShowVariable() records values. The free
 * functions at the end are the entry points: they do nothing while the stepper is closed, apart
 * from OpenSceneStepper(), and they bring the window up to date after changing the state. Open()
 * has to come before LoadScene(), which ignores calls on a closed stepper.
 */
#include "play/script/scene_stepper.h"

#include "platform/application.h"
#include "play/script/quest_args.h"
#include "play/script/scene_script.h"
#include "play/script/scene_stepper_window.h"
#include "play/script/script_state.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"
#include "world/quest_reader.h"

namespace {

// Indexed by the kHelp constants below, so the order here and those numbers must change together.
constexpr const char* kHelpTexts[] = {
    ("Press The STEP button to execute the line with the green arrow, or un-pause to resume scene "
     "execution."),
    "Check the PAUSE checkbox to... um... PAUSE the scene script.",
    "There is no scene running at the moment.  This window is of little use to you at this time.",
    "We are waiting for the current command to complete.",
};
constexpr int kHelpStep = 0;
constexpr int kHelpPause = 1;
constexpr int kHelpNoScene = 2;
constexpr int kHelpWaiting = 3;

// The script line may be negative or past the end of the quest file; both count as no current
// line, as does having no scene block.
bool CurrentLineValid() {
    const SceneBlock* scene = PacketScene();
    if (!scene) return false;
    const int line = scene->scriptLine;
    return line >= 0 && line < int(TheQuestFile().lines.size());
}

bool IsSceneLine(const QuestArgs& args, int count) {
    return count >= 1 && EqualsIgnoreCase(args.arg[0], "SCENE");
}

}  // namespace

CSceneStepperDlg& TheSceneStepper() {
    static CSceneStepperDlg stepper;
    return stepper;
}

// Starts paused, so the script is held from the first line it reaches. helpMode_ goes to -1, which
// matches no help text, so the RefreshHelp() at the end is bound to set one.
void CSceneStepperDlg::Open() {
    stepRequest_ = false;
    paused_ = true;
    stepEnabled_ = true;
    currentRow_ = -1;
    lastLine_ = -1;
    lines_.clear();
    variables_.clear();
    helpMode_ = -1;
    open_ = true;
    RefreshHelp();
}

void CSceneStepperDlg::Close() {
    lines_.clear();
    variables_.clear();
    currentRow_ = -1;
    open_ = false;
    visible_ = false;
}

// A step asked for earlier is dropped, or it would let one line slip through after the box is
// ticked again.
void CSceneStepperDlg::OnPauseClicked(bool checked) {
    paused_ = checked;
    stepRequest_ = false;
    stepEnabled_ = checked;
    RefreshHelp();
}

// Leaves a request that the next Hold() uses up. Setting paused_ as well means the line after the
// released one is held again.
void CSceneStepperDlg::OnStep() {
    stepRequest_ = true;
    paused_ = true;
    stepEnabled_ = true;
}

void CSceneStepperDlg::ToggleBreakpoint(int row) {
    // The row can come from a menu opened before the list was reloaded, so it is checked against
    // the present rows.
    if (row < 0 || row >= int(lines_.size())) return;
    LineRow& r = lines_[std::size_t(row)];
    r.state = r.state == kStepperBreakpointState ? 0 : kStepperBreakpointState;
}

// Picks the help text from the script state: a running script with a valid line gives the step or
// pause text, the four waiting states give the waiting text, and anything else means no scene.
void CSceneStepperDlg::RefreshHelp() {
    int mode = kHelpNoScene;
    const int fight = ScriptFightState();
    if (fight == kFightStateScript)
        mode = CurrentLineValid() ? (paused_ ? kHelpStep : kHelpPause) : kHelpNoScene;
    else if (fight == kFightStateWait || fight == kFightStateAsk || fight == kFightStatePage ||
             fight == kFightStateServerVar)
        mode = kHelpWaiting;
    if (mode == helpMode_) return;
    helpMode_ = mode;
    helpText_ = kHelpTexts[mode];
}

// Rebuilds the rows from startLine, which is itself listed, up to the next SCENE line or the end
// of the section. A scene of -1 means the one now running, whose number and start are looked up
// here. Breakpoints live in the rows, so each reload that gets as far as clearing them drops them
// too.
void CSceneStepperDlg::LoadScene(int scene, int startLine) {
    if (!open_ || !PacketScene()) return;
    const QuestFile& q = TheQuestFile();
    const QuestSection& sec = q.sections[kSectionScenes];
    QuestArgs args;
    if (scene == -1) {
        // The test below reads helpMode_, which may be out of date until this call.
        RefreshHelp();
        if (helpMode_ == kHelpNoScene) return;
        scene = PacketScene()->scriptScene;
        if (scene < 0) return;
        startLine = FindSceneStartLine(scene);
        if (startLine < 0) return;
    }
    title_ = "QUEST Scene Stepper - Scene " + std::to_string(scene);
    lines_.clear();
    variables_.clear();
    currentRow_ = -1;
    // Makes the next Hold() search the new rows even if the script has not moved.
    lastLine_ = -1;
    // A section end that is not past the start is no use as a limit, so the file's end serves
    // instead.
    const int end = sec.endLine > startLine ? sec.endLine : int(q.lines.size());
    for (int i = startLine; i >= 0 && i < end && i < int(q.lines.size()); ++i) {
        const char* text = q.lines[std::size_t(i)];
        const int n = SplitQuestArgs(text, args, kMaxQuestArgs);
        if (i > startLine && IsSceneLine(args, n)) break;
        // Blank lines get no row, so a row's index and its script line differ; Hold() therefore
        // searches by LineRow::line.
        if (n < 1) continue;
        LineRow row;
        row.line = i;
        std::string_view whole(text);
        while (!whole.empty() && static_cast<unsigned char>(whole.front()) <= 32) whole.remove_prefix(1);
        // A line such as "@loop  GOTO @end" is split into label "@loop" and command "GOTO @end"; a
        // label alone leaves the command empty.
        if (args.arg[0][0] == '@') {
            const std::size_t blank = whole.find_first_of(" \t");
            row.label = std::string(whole.substr(0, blank));
            if (blank != std::string_view::npos) {
                std::string_view rest = whole.substr(blank);
                while (!rest.empty() && static_cast<unsigned char>(rest.front()) <= 32) rest.remove_prefix(1);
                row.command = std::string(rest);
            }
        } else {
            row.command = std::string(whole);
        }
        lines_.push_back(std::move(row));
    }
}

// Returns true while the next line must wait. With no scene, no valid line, or a closed or hidden
// stepper it returns false, so the script cannot get stuck behind a window nobody sees.
bool CSceneStepperDlg::Hold() {
    const SceneBlock* scene = PacketScene();
    const CSceneStepperWnd& window = TheSceneStepperWindow();
    // Without its window (tests of the model alone) the visible mark stands in for it.
    const bool shown = window.IsWindow() ? window.IsWindowVisible() : visible_;
    if (!scene || !CurrentLineValid() || !shown || !open_) return false;
    RefreshHelp();
    // The row search and breakpoint test run on arrival at a line, not on repeated calls for it.
    // Un-pausing on a breakpoint row therefore lets the script go on instead of pausing it again
    // at once.
    if (scene->scriptLine != lastLine_) {
        lastLine_ = scene->scriptLine;
        currentRow_ = -1;
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].line == lastLine_) {
                currentRow_ = int(i);
                if (lines_[i].state == kStepperBreakpointState) {
                    paused_ = true;
                    stepEnabled_ = true;
                }
                break;
            }
    }
    if (!paused_) return false;
    // Uses up one step: this call lets the line run, and the next finds paused_ still set and
    // holds.
    if (stepRequest_) {
        stepRequest_ = false;
        stepEnabled_ = true;
        return false;
    }
    return true;
}

void CSceneStepperDlg::ShowVariable(std::string_view name, std::string_view value) {
    if (!open_ || name.empty()) return;
    // A known name, compared without case, is updated in place and keeps its first spelling; a new
    // one goes to the top of the list.
    for (VariableRow& row : variables_)
        if (EqualsIgnoreCase(row.name, name)) {
            row.value = value;
            return;
        }
    variables_.insert(variables_.begin(), VariableRow{std::string(name), std::string(value)});
}

void OpenSceneStepper() {
    CSceneStepperWnd& window = TheSceneStepperWindow();
    // Owned by the frame, so a click on the map keeps it in front while it holds the script.
    platform::Application* app = platform::Application::Current();
    if (!window.IsWindow()) window.CreateModeless(app ? app->MainWindow() : nullptr);
    if (window.IsWindow()) window.ShowWindow(platform::SW_RESTORE);
    CSceneStepperDlg& s = TheSceneStepper();
    s.SetVisible(true);
    // Open() empties the rows and sets open_, so it must run before LoadScene() fills them.
    s.Open();
    s.LoadScene(-1, -1);
    SyncSceneStepperWindow();
}

bool ShouldHoldScript() {
    CSceneStepperDlg& s = TheSceneStepper();
    if (!s.IsOpen()) return false;
    const bool hold = s.Hold();
    SyncSceneStepperWindow();
    return hold;
}

void LoadSceneIntoStepper(int scene, int startLine) {
    CSceneStepperDlg& s = TheSceneStepper();
    if (!s.IsOpen()) return;
    s.LoadScene(scene, startLine);
    SyncSceneStepperWindow();
}

void StepperShowVariable(std::string_view name, std::string_view value) {
    CSceneStepperDlg& s = TheSceneStepper();
    if (!s.IsOpen()) return;
    s.ShowVariable(name, value);
    SyncSceneStepperWindow();
}

void RefreshSceneStepper() {
    if (!TheSceneStepper().IsOpen()) return;
    TheSceneStepper().RefreshHelp();
    SyncSceneStepperWindow();
}

void CloseSceneStepper() {
    if (!TheSceneStepper().IsOpen()) return;
    TheSceneStepper().Close();
    CSceneStepperWnd& window = TheSceneStepperWindow();
    if (window.IsWindow()) {
        // Syncing after Close() empties the lists before the window is hidden.
        window.Sync();
        window.ShowWindow(platform::SW_HIDE);
    }
}

#pragma once
// The Quest Scene Stepper: the authors' tool that lists the running scene's lines, holds the script
// and releases it one line at a time, stops at breakpoint rows and lists each variable touched.

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kStepperBreakpointState = 3;
inline constexpr char kStepperPauseItem[] = "Pause when this line is reached.";

class CSceneStepperDlg {
public:
    struct LineRow {
        std::string label;
        std::string command;
        int line = -1;  // script line index it carries
        int state = 0;  // kStepperBreakpointState marks a breakpoint
    };
    struct VariableRow {
        std::string name;
        std::string value;
    };

    void Open();
    void Close();
    // The "Pause Script Execution" box clicked (checked: its new state).
    void OnPauseClicked(bool checked);
    void OnStep();
    // The row's pop-up menu item chosen: toggles its breakpoint.
    void ToggleBreakpoint(int row);
    void SetVisible(bool visible) { visible_ = visible; }

    bool IsOpen() const { return open_; }
    bool IsVisible() const { return visible_; }
    bool Paused() const { return paused_; }
    bool StepEnabled() const { return stepEnabled_; }
    int CurrentRow() const { return currentRow_; }
    int HelpMode() const { return helpMode_; }
    const std::string& HelpText() const { return helpText_; }
    const std::string& Title() const { return title_; }
    const std::vector<LineRow>& Lines() const { return lines_; }
    const std::vector<VariableRow>& Variables() const { return variables_; }

    // Used by the hooks below.
    void RefreshHelp();
    void LoadScene(int scene, int startLine);
    bool Hold();
    void ShowVariable(std::string_view name, std::string_view value);

private:
    bool open_ = false;
    bool visible_ = false;
    bool paused_ = false;
    bool stepEnabled_ = false;
    bool stepRequest_ = false;
    int currentRow_ = -1;
    int lastLine_ = -1;
    int helpMode_ = -1;
    std::string helpText_;
    std::string title_ = "Quest Scene Stepper";
    std::vector<LineRow> lines_;
    std::vector<VariableRow> variables_;
};

// The frame's stepper (created hidden at start-up).
CSceneStepperDlg& TheSceneStepper();
// The "stepper" chat command: shows the window, opens it and loads the current scene.
void OpenSceneStepper();
// True when the next script line must not run now.
bool ShouldHoldScript();
void LoadSceneIntoStepper(int scene, int startLine);
void StepperShowVariable(std::string_view name, std::string_view value);
void RefreshSceneStepper();
void CloseSceneStepper();

#pragma once
// The client's application object: start-up in its fixed order, the message loop that runs the
// game tick whenever input is idle (sleeping until the next one is due), the 20 ms game tick and
// the end of the program.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/settings.h"

class CMainFrame;

inline constexpr std::uint32_t kGameTickMs = 20;
inline constexpr const char* kMakerKey = "Quill Fen";
inline constexpr const char* kProgramKey = "vessas";
inline constexpr const char* kFrameTitle = "Morvane";
inline constexpr const char* kHelpFile = "morvane.hlp";
inline constexpr int kOptionSpareProcessor = 26;  // do not use all of the processor

// The document of the single-document template: it holds nothing.
class CVessasDoc {
public:
    bool OnNewDocument() { return true; }
    void Serialize() {}
};

class CVessasApp : public platform::Application {
public:
    using SetupHelper = std::int32_t (*)(platform::WindowHandle, const char*, const char*, const char*,
                                         const char*, std::uint32_t);

    CVessasApp();
    ~CVessasApp() override;

    bool InitInstance() override;
    // The game is played in its window: without a display it says so and ends.
    bool NeedsDisplay() const override { return true; }
    int Run() override;
    int ExitInstance() override;

    // Tests run the application inside their own program: the folder stands in for the program's.
    void SetProgramFolderForTest(std::string folder) { programFolderOverride_ = std::move(folder); }
    void SetSetupHelper(SetupHelper helper) { setupHelper_ = helper; }
    int SetupAnswer() const { return setupAnswer_; }
    CMainFrame* Frame() const { return frame_.get(); }

private:
    bool IsInForeground() const;
    void ReadStartupSettings(const platform::Settings& settings);
    void LoadSharedCursors();

    std::string programFolderOverride_;
    SetupHelper setupHelper_;
    int setupAnswer_ = -1;
    std::unique_ptr<CVessasDoc> document_;
    std::unique_ptr<CMainFrame> frame_;
};

// How long the loop may sleep before a game tick has work to do (0: one is due now). Ticks in
// between that would only draw the random number are left to RunSleptGameTicks.
std::uint32_t MsUntilGameTick();
// After the loop's wait: runs, at their own instants, the ticks it slept through.
void RunSleptGameTicks();
// 1 when a game tick ran now; 0 when too early or there is no frame yet.
int RunGameTick();

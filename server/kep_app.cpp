#include "kep_app.h"

#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/quit_signals.h"
#include "platform/settings.h"

namespace kep {

namespace {
constexpr const char* kIconFile = "/art/kep_icon.png";
}  // namespace

bool CKepServerApp::InitInstance() {
    // Players stay connected when the desktop the server was started from goes away.
    platform::KeepRunningWithoutDisplay(true);
    // Headless, the slot list's painting every second would be for nobody.
    platform::PaintOnlyWhenSeen(true);
    platform::Settings settings("Quill Fen", "Kep");
    std::string master = settings.GetString("Settings", "masterAddress", kDefaultMasterAddress);
    KepConfig config = ParseCommandLine(CommandLine(), master);
    if (!config.nameGiven)
        config.serverName = settings.GetString("Settings", kServerNameKey, kDefaultServerName);
    server_ = std::make_unique<KepServer>(std::move(config), platform::fs::ExecutableFolder());
    dialog_ = std::make_unique<CKepMainDlg>(*server_,
                                            settings.GetInt("Settings", "Listen Port", kDefaultListenPort));
    if (!dialog_->CreateModeless()) return false;
    SetMainWindow(dialog_.get());
    platform::SetProgramIconFromFile(platform::fs::ExecutableFolder() + kIconFile);
    dialog_->ShowWindow(platform::SW_SHOW);
    dialog_->UpdateWindow();
    // On the screen before the first tick, which accepts calls and says so: whatever starts once the
    // server listens (the client of scripts/play) comes up in front of it. Headless there is no
    // screen, and the picture is composed when someone reads it.
    if (!platform::IsHeadless()) platform::ComposeDesktop();
    platform::InstallQuitSignals();
    // Headless, nobody is there to press Accept Calls or to choose another port.
    if (platform::IsHeadless() && !dialog_->AcceptCallsWithoutDisplay()) {
        SetExitCode(kListenFailedExitCode);
        return false;
    }
    return true;
}

int CKepServerApp::ExitInstance() {
    platform::RemoveQuitSignals();
    if (server_) {
        if (dialog_ && dialog_->IsWindow())
            server_->SendServerMessage(-1, "The admin is taking this server down...");
        server_->Shutdown();
    }
    if (dialog_ && dialog_->IsWindow()) dialog_->DestroyWindow();
    dialog_.reset();
    server_.reset();
    return Application::ExitInstance();
}

}  // namespace kep

#include "kep_app.h"

#include "platform/files.h"
#include "platform/quit_signals.h"
#include "platform/settings.h"

namespace kep {

namespace {
constexpr platform::Rect kWindowRect{40, 40, 840, 560};
constexpr const char kWindowTitle[] = "KEP - Quill Fen Game Keper";
}  // namespace

bool CKepServerApp::InitInstance() {
    platform::Settings settings("Quill Fen", "Kep");
    std::string master = settings.GetString("Settings", "masterAddress", kDefaultMasterAddress);
    KepConfig config = ParseCommandLine(CommandLine(), master);
    server_ = std::make_unique<KepServer>(std::move(config), platform::fs::ExecutableFolder());
    dialog_ = std::make_unique<CKepMainDlg>(*server_);
    if (!dialog_->CreateEx(0, kWindowTitle, platform::WS_OVERLAPPEDWINDOW, kWindowRect, nullptr))
        return false;
    server_->SetWindow(dialog_->Handle());
    server_->Initialise(settings.GetInt("Settings", "Listen Port", kDefaultListenPort));
    SetMainWindow(dialog_.get());
    dialog_->ShowWindow(platform::SW_SHOW);
    dialog_->UpdateWindow();
    platform::InstallQuitSignals();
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

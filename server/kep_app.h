#pragma once
// The server program's application object: reads the command line and the stored port, builds the
// core and its window, and runs the loop until the window closes or the process is told to stop.

#include <memory>

#include "kep_main_dlg.h"
#include "kep_server.h"
#include "platform/application.h"

namespace kep {

class CKepServerApp : public platform::Application {
public:
    bool InitInstance() override;
    int ExitInstance() override;

private:
    std::unique_ptr<KepServer> server_;
    std::unique_ptr<CKepMainDlg> dialog_;
};

}  // namespace kep

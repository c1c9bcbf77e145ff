#pragma once
// The make-server dialog: finds the game server program, asks for a name and port and starts the
// server as a separate process that registers with the master.

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/message_map.h"
#include "platform/process.h"
#include "platform/window.h"

namespace qfnet {

inline constexpr int kMakeServerDialogId = 138;
inline constexpr int kMakeNameId = 1001;
inline constexpr int kMakePortId = 1002;
inline constexpr int kMakePathId = 1003;
inline constexpr int kMakeBrowseId = 1004;
inline constexpr int kMakeNameMax = 40;
inline constexpr int kMakePortMax = 7;
inline constexpr int kMakePathMax = 260;
inline constexpr char kKepServerSection[] = "Kep Server";
inline constexpr char kMakerUrlKey[] = "MakerUrl";
inline constexpr char kMakerUrl[] = "http://www.quillfen.example/";

// The server's arguments after the program: "/web", "/listen=<port>", "/master", "/game=<id>",
// "/URL=<maker>", "/name=<name>".
std::vector<std::string> ServerArguments(const std::string& portText, const std::string& productId,
                                         const std::string& makerUrl, const std::string& name);

// Starts the program with the arguments, never through a shell; valid only when the server is still
// up a moment later (a quick exit is a failed start). Its status is collected when it ends.
platform::process::Child LaunchServer(const std::string& program, const std::vector<std::string>& arguments);

class CMakeServerDlg : public platform::Dialog {
public:
    explicit CMakeServerDlg(platform::Window* parent);
    bool OnInitDialog() override;
    void OnOK() override;
    const platform::MessageMap& GetMessageMap() const override;

private:
    void OnBrowse();
};

// 1 when a server was launched, 2 otherwise.
int RunMakeServerDialog(platform::Window* parent);

}  // namespace qfnet

/*
 * Starts a game server on the player's own machine from a name, a port and a program path.
 * OnInitDialog fills the fields from the stored settings and a search for the program, and
 * OnBrowse lets the player point to another one. OnOK stores the fields, turns them into arguments
 * with ServerArguments and hands these to LaunchServer. The dialog closes only when the program is
 * still running after a short wait; otherwise it stays open for another try.
 */
#include "dialogs/make_server.h"

#include <cstdlib>
#include <thread>

#include "library_settings.h"
#include "library_state.h"
#include "platform/common_dialogs.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/process.h"

namespace qfnet {

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr std::uint32_t kEdit = kTab | platform::WS_BORDER | platform::ES_AUTOHSCROLL;
constexpr std::uint32_t kPush = kTab | platform::BS_PUSHBUTTON;

constexpr char kProgramName[] = "kep";
constexpr char kProgramSubFolder[] = "KEP";
constexpr char kDefaultPath[] = "c:\\kep\\kep";
constexpr char kDefaultName[] = "Your Name Here";
constexpr char kDefaultPort[] = "8888";
// A server that is still up after this long counts as started.
constexpr int kSettleMs = 1000;

// ES_NUMBER keeps anything but digits from being typed as a port; the field may still be left
// empty.
const platform::DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, platform::IDC_STATIC,
     "If you have installed the KEP GAME SERVER, you can launch a new public server right on your own PC!  "
     "It's "
     "as easy as One, Two, Three:",
     7, 7, 286, 18},
    {ControlKind::kStatic, platform::IDC_STATIC,
     "Step One: Enter the name of your server (this is what other people will see.)", 7, 30, 286, 8},
    {ControlKind::kEdit, kMakeNameId, "", 20, 41, 200, 12, kEdit},
    {ControlKind::kStatic, platform::IDC_STATIC,
     "Step Two: Enter your port number, or leave this blank and we'll pick one for you.", 7, 59, 286, 8},
    {ControlKind::kEdit, kMakePortId, "", 20, 70, 50, 12, kEdit | platform::ES_NUMBER},
    {ControlKind::kStatic, platform::IDC_STATIC, "(Every server on your PC needs a unique port number.)", 76,
     72, 217, 8},
    {ControlKind::kStatic, platform::IDC_STATIC,
     "Step Three: LAUNCH THAT SERVER! (Remember: it's running on YOUR PC)", 7, 88, 286, 8},
    {ControlKind::kButton, platform::IDOK, "Launch That Server!", 20, 99, 90, 14,
     kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 116, 99, 50, 14, kPush},
    {ControlKind::kStatic, platform::IDC_STATIC, "We think your copy of KEP.EXE is located here:", 7, 121,
     286, 8},
    {ControlKind::kEdit, kMakePathId, "", 20, 132, 210, 12, kEdit},
    {ControlKind::kButton, kMakeBrowseId, "Browse...", 236, 131, 57, 14, kPush},
    {ControlKind::kStatic, platform::IDC_STATIC,
     "The KEP GAME SERVER can be obtained from the Quill Fen web site, www.quillfen.example.", 7, 151, 286,
     8},
};

const platform::DialogTemplate kTemplate{kMakeServerDialogId,
                                         "Make New Server - On your OWN PC!",
                                         platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                                             platform::DS_MODALFRAME | platform::DS_CENTER,
                                         0,
                                         0,
                                         300,
                                         166,
                                         kItems};

std::string ReadServerSetting(const char* key, const std::string& fallback) {
    return ReadLibraryText(kKepServerSection, key, fallback);
}

// The program the game folder ships beside us, else the one in its KEP folder, else the stored one.
std::string FindServerProgram() {
    std::string folder = platform::fs::ExecutableFolder();
    // The order is the preference: the first candidate that exists and is not a folder wins. The
    // folder test matters because the program and its subfolder differ only in case, and a file
    // system may ignore case. The stored path is returned without a check, so a wrong one shows up
    // at launch.
    for (const std::string& candidate :
         {platform::path::Join(folder, kProgramName),
          platform::path::Join(platform::path::Join(folder, kProgramSubFolder), kProgramName)})
        if (platform::fs::Exists(candidate) && !platform::fs::IsFolder(candidate)) return candidate;
    return ReadServerSetting("KepPath", kDefaultPath);
}

}  // namespace

// Returns a valid child only if the program started and outlived the settling time. The caller is
// held up for that time, a full second when the launch succeeds.
platform::process::Child LaunchServer(const std::string& program, const std::vector<std::string>& arguments) {
    // The program comes first, as argv expects, and each argument stays an element of its own; a
    // server name with spaces needs no quotes.
    std::vector<std::string> argv{platform::path::Resolve(program)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    platform::process::Child child = platform::process::Start(argv);
    if (!child.Valid()) return child;
    // Here a timeout is the good result, as it means the server is still running. Any other result
    // becomes an empty child, which the caller treats like a failed start.
    if (platform::process::Wait(child, kSettleMs) != platform::process::WaitResult::kTimedOut) return {};
    // The server is meant to run on after the dialog, so a detached thread waits for its end. It
    // holds its own copy of child, because this function returns at once.
    std::thread([child] { platform::process::Wait(child, -1); }).detach();
    return child;
}

std::vector<std::string> ServerArguments(const std::string& portText, const std::string& productId,
                                         const std::string& makerUrl, const std::string& name) {
    // Going through a number makes the port text uniform: "8888" gives /listen=8888, "0888" gives
    // /listen=888, and an empty field gives /listen=0.
    int port = std::atoi(portText.c_str());
    return {"/web",
            "/listen=" + std::to_string(port),
            "/master",
            "/game=" + productId,
            "/URL=" + makerUrl,
            "/name=" + name};
}

CMakeServerDlg::CMakeServerDlg(platform::Window* parent) : platform::Dialog(kTemplate, parent) {}

const platform::MessageMap& CMakeServerDlg::GetMessageMap() const {
    static const platform::MessageMap map{&platform::Dialog::GetMessageMap(),
                                          {platform::OnCommand(kMakeBrowseId, &CMakeServerDlg::OnBrowse)}};
    return map;
}

bool CMakeServerDlg::OnInitDialog() {
    // The limits cover typing in the three fields and are set before the first texts go in.
    const std::pair<int, int> limits[] = {
        {kMakeNameId, kMakeNameMax}, {kMakePortId, kMakePortMax}, {kMakePathId, kMakePathMax}};
    for (auto [id, max] : limits)
        if (auto* edit = Item<platform::Edit>(id)) edit->LimitText(max);
    // The search result comes before the stored path, so a program found beside the game replaces
    // a path the player chose earlier.
    SetDlgItemText(kMakePathId, FindServerProgram());
    SetDlgItemText(kMakeNameId, ReadServerSetting("ServerName", kDefaultName));
    SetDlgItemText(kMakePortId, ReadServerSetting("ServerPort", kDefaultPort));
    return platform::Dialog::OnInitDialog();
}

// Opens the file dialog in the folder of the path now in the field and changes the field only when
// a file was picked.
void CMakeServerDlg::OnBrowse() {
    // The file dialog may change the current folder, which is put back below whether or not a file
    // was picked. ShowLibraryHelp builds its page paths from that folder and would otherwise miss
    // them.
    std::string current = platform::fs::CurrentFolder();
    platform::FileDialogRequest request;
    std::string path = GetDlgItemText(kMakePathId);
    request.initialFolder = std::string(platform::path::Folder(path));
    request.fileName = kProgramName;
    request.filter = "KEP Game Server (kep)|kep||";
    if (platform::GetFileName(this, request)) SetDlgItemText(kMakePathId, request.fileName);
    platform::fs::SetCurrentFolder(current);
}

// The fields are stored before the launch, so the player's entries are kept even when the server
// does not start.
void CMakeServerDlg::OnOK() {
    std::string name = GetDlgItemText(kMakeNameId);
    std::string port = GetDlgItemText(kMakePortId);
    std::string path = GetDlgItemText(kMakePathId);
    WriteLibraryText(kKepServerSection, "KepPath", path);
    WriteLibraryText(kKepServerSection, "ServerName", name);
    WriteLibraryText(kKepServerSection, "ServerPort", port);
    // Read once and used twice: as the server's /URL argument and as the download address in the
    // failure message.
    std::string makerUrl = ReadNetSettingText(kMakerUrlKey, kMakerUrl);
    if (!LaunchServer(path, ServerArguments(port, Lib().productId, makerUrl, name)).Valid()) {
        platform::MessageBox(
            this,
            "For some reason, we were unable to start up your KEP server.\r\nThe most common "
            "explanation for this is that it wasn't on your \r\ndisk drive in the place we were "
            "looking for it.  Use the BROWSE \r\nbutton to show us where it is.\r\n\r\nThe KEP "
            "GAME SERVER can be obtained from " +
                makerUrl,
            "Server Launch Failure", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        // Returning without the base OnOK keeps the dialog open, so the player can correct the
        // path and launch again.
        return;
    }
    platform::MessageBox(this,
                         "Congratulations!  You have added yet another KEP server to the public\r\nserver "
                         "list!  Wait for it to get "
                         "settled, then press the REFRESH SERVER LIST\r\nbutton and it should show up on "
                         "your list!\r\n\r\nRemember: "
                         "this server is running on your own PC, so when you shut it down\r\nyou should "
                         "consider the effect this "
                         "will have on the other players, if any.",
                         "KEP Server Launched!", platform::MB_OK | platform::MB_ICONINFORMATION);
    // Closes the dialog with IDOK, which RunMakeServerDialog turns into 1.
    platform::Dialog::OnOK();
}

// Returns 1 after a successful launch and 2 for any other ending; failed launches before a cancel
// are not told apart.
int RunMakeServerDialog(platform::Window* parent) {
    CMakeServerDlg dialog(parent);
    return dialog.DoModal() == platform::IDOK ? 1 : 2;
}

}  // namespace qfnet

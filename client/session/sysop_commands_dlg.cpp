/*
 * Builds the dialog from a static template, reads its controls into a SysopChoice and turns that
 * into the arguments of a 'y' packet. WindowProc catches the "Do It!" command and calls OnDoIt,
 * which chains ReadChoice, SysopSanctionArgs, SendPacket and EndDialog. The sender's rights mask
 * the choice before anything goes out, so one with no permitted bit closes the dialog without a
 * packet.
 */
#include "session/sysop_commands_dlg.h"

#include "platform/controls_common.h"
#include "platform/dialog_template.h"
#include "platform/message_ids.h"
#include "session/server_rules.h"

namespace {
using namespace platform;

constexpr int kIdcDoIt = 1260;
constexpr int kIdcNoDuration = 1261;  // the duration buttons follow it
// The five durations take ids 1262 to 1266, so the ids from here on must stay above kIdcNoDuration
// + kSysopDurations.
constexpr int kIdcBoot = 1267;
constexpr int kIdcFreeze = 1268;
constexpr int kIdcRename = 1269;
constexpr int kIdcNewName = 1270;
constexpr int kIdcRemoveModder = 1271;
constexpr int kIdcRemoveMpPriv = 1272;
constexpr int kIdcLosePk = 1273;
constexpr std::size_t kShortestNewName = 2;

constexpr std::uint32_t kTab = WS_VISIBLE | WS_TABSTOP;
constexpr std::uint32_t kCheck = kTab | BS_AUTOCHECKBOX;
constexpr std::uint32_t kRadio = kTab | BS_AUTORADIOBUTTON;

// WS_GROUP on "No gag" opens the radio group and on the boot box ends it, so the six radio buttons
// exclude one another and nothing else.
constexpr DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, IDC_STATIC, "Gag for:", 7, 7, 60, 8, WS_VISIBLE},
    {ControlKind::kButton, kIdcNoDuration, "No gag", 7, 18, 60, 10, kRadio | WS_GROUP},
    {ControlKind::kButton, kIdcNoDuration + 1, "10 minutes", 7, 30, 60, 10, kRadio},
    {ControlKind::kButton, kIdcNoDuration + 2, "1 hour", 7, 42, 60, 10, kRadio},
    {ControlKind::kButton, kIdcNoDuration + 3, "1 day", 7, 54, 60, 10, kRadio},
    {ControlKind::kButton, kIdcNoDuration + 4, "1 week", 7, 66, 60, 10, kRadio},
    {ControlKind::kButton, kIdcNoDuration + 5, "30 days", 7, 78, 60, 10, kRadio},
    {ControlKind::kButton, kIdcBoot, "Boot From Server", 80, 18, 110, 10, kCheck | WS_GROUP},
    {ControlKind::kButton, kIdcFreeze, "Freeze Game", 80, 30, 110, 10, kCheck},
    {ControlKind::kButton, kIdcRemoveModder, "Remove MODDER setting", 80, 42, 110, 10, kCheck},
    {ControlKind::kButton, kIdcRemoveMpPriv, "Remove MP Priv.", 80, 54, 110, 10, kCheck},
    {ControlKind::kButton, kIdcLosePk, "Lose PK", 80, 66, 110, 10, kCheck},
    {ControlKind::kButton, kIdcRename, "Change Character Name to:", 80, 78, 110, 10, kCheck},
    {ControlKind::kEdit, kIdcNewName, "", 80, 90, 110, 12, kTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcDoIt, "Do It!", 80, 110, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, IDCANCEL, "Cancel", 140, 110, 50, 14, kTab | BS_PUSHBUTTON},
};

constexpr DialogTemplate kTemplate{kSysopCommandsDialogId,
                                   "Sysop Commands",
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
                                   0,
                                   0,
                                   197,
                                   131,
                                   kItems};

}  // namespace

std::optional<PacketArgs> SysopSanctionArgs(const SysopChoice& choice, std::int32_t rights) {
    // Gag and rename are stripped first, because only a valid duration or a long enough name may
    // set them below.
    std::int32_t bits = choice.bits & ~(kSanctionGag | kSanctionRename);
    std::int32_t seconds = 0;
    if (choice.duration >= 0 && choice.duration < kSysopDurations) {
        // Index 2, for example, gives 86400 seconds and turns the gag bit on.
        seconds = kSysopDurationSeconds[choice.duration];
        bits |= kSanctionGag;
    }
    // A name under two bytes drops only the rename; the other sanctions still go.
    if (choice.rename && choice.newName.size() >= kShortestNewName) bits |= kSanctionRename;
    // Masked after gag and rename are added, so the rights limit those two as well.
    bits &= rights;
    if (bits == 0) return std::nullopt;
    PacketArgs args;
    args.a = std::int32_t(choice.target);
    args.b = bits;
    args.c = seconds;
    args.d = 0;
    // The name goes along even without the rename bit. It is cut to 18 bytes but not copied, so
    // the choice must outlive the result.
    args.text = std::string_view(choice.newName).substr(0, kSysopNameChars);
    return args;
}

CSysopCommandsDlg::CSysopCommandsDlg(std::uint32_t target, platform::Window* parent)
    : platform::Dialog(kTemplate, parent), target_(target) {}

bool CSysopCommandsDlg::OnInitDialog() {
    CheckRadioButton(kIdcNoDuration, kIdcNoDuration + kSysopDurations, kIdcNoDuration);
    return platform::Dialog::OnInitDialog();
}

std::intptr_t CSysopCommandsDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam) {
    // The low word of wParam is the control id; other commands, Cancel among them, are left to the
    // base class.
    if (message == platform::WM_COMMAND && int(wParam & 0xFFFF) == kIdcDoIt) {
        OnDoIt();
        return 0;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

SysopChoice CSysopCommandsDlg::ReadChoice() const {
    SysopChoice choice;
    choice.target = target_;
    const int checked = GetCheckedRadioButton(kIdcNoDuration, kIdcNoDuration + kSysopDurations);
    // "1 day" has id 1264, and 1264 - 1261 - 1 = 2 is its index in the duration list; "No gag"
    // gives -1.
    choice.duration = checked > kIdcNoDuration ? checked - kIdcNoDuration - 1 : -1;
    const struct {
        int id;
        std::int32_t bit;
    } boxes[] = {{kIdcBoot, kSanctionBoot},
                 {kIdcFreeze, kSanctionFreeze},
                 {kIdcRemoveModder, kSanctionRemoveModder},
                 {kIdcRemoveMpPriv, kSanctionTimeBan},
                 {kIdcLosePk, kSanctionLosePk}};
    for (const auto& box : boxes)
        if (IsDlgButtonChecked(box.id)) choice.bits |= box.bit;
    choice.rename = IsDlgButtonChecked(kIdcRename) != 0;
    choice.newName = GetDlgItemText(kIdcNewName);
    return choice;
}

int CSysopCommandsDlg::OnDoIt() {
    const SysopChoice choice = ReadChoice();
    // The arguments view into choice.newName, so choice has to stay alive until SendPacket has
    // returned.
    const std::optional<PacketArgs> args = SysopSanctionArgs(choice, MyRights());
    if (args) SendPacket('y', *args);
    EndDialog(platform::IDOK);
    return args ? 1 : 0;
}

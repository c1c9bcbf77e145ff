/*
 * Shows the terms file in a modal dialog and remembers which edition the player accepted. The
 * file's time, as text, is the edition mark: CheckTermsOfService compares it with the stored one
 * and opens the dialog when they differ or when forced. The dialog loads the file into a read-only
 * rich edit as it opens, and only its OK result stores the new mark.
 */
#include "frontend/terms_dialog.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "core/main_frame.h"
#include "editor/editor_services.h"
#include "editor/world_files.h"
#include "platform/controls_common.h"
#include "platform/files.h"
#include "platform/message_ids.h"
#include "platform/settings.h"
#include "resources/client_resources.h"
#include "sound/sound_services.h"
#include "world/options.h"

namespace {

constexpr const char* kLegalSection = "LEGAL";
constexpr const char* kTermsDateKey = "TOS_DATE";
constexpr int kFrameInset = 2;
constexpr std::size_t kTimeTextSize = 32;
constexpr long kReadBlock = 4096;

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string TermsTimeText(std::int64_t secondsSince1970) {
    std::time_t t = std::time_t(secondsSince1970);
    std::tm parts{};
    // gmtime returns null for a time it can't convert; parts then stays zeroed, so strftime still
    // has a structure to read. UTC keeps the text the same when the machine's time zone changes.
    if (const std::tm* utc = std::gmtime(&t)) parts = *utc;
    char text[kTimeTextSize];
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y\n", &parts);
    return text;
}

CTermsDlg::CTermsDlg(platform::Window* parent, std::string path)
    : platform::Dialog(kTermsDialogId, parent, &ClientResources()), path_(std::move(path)) {}

bool CTermsDlg::OnInitDialog() {
    using namespace platform;
    Dialog::OnInitDialog();
    if (Window* frame = GetDlgItem(kIdcTermsFrame)) {
        // The template's frame control only marks the place: its screen rectangle is turned into
        // the dialog's client coordinates, and the edit is created 2 pixels inside it. A frame at
        // 10,10 to 210,110 gives an edit at 12,12 to 208,108.
        Rect r = ScreenToClient(frame->GetWindowRect());
        r = {r.left + kFrameInset, r.top + kFrameInset, r.right - kFrameInset, r.bottom - kFrameInset};
        if (text_.Create("", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_READONLY | ES_MULTILINE, r, this,
                         kTermsTextId)) {
            std::string rtf;
            if (std::FILE* f = fs::Open(path_, "rb")) {
                char block[kReadBlock];
                long got = 0;
                // Reads up to 4096 bytes at a time until the callback reports an error or delivers
                // no bytes. Appending with the count keeps zero bytes and the short last block
                // intact.
                while (QuestEditorReadCallback(f, block, kReadBlock, &got) == 0 && got > 0)
                    rtf.append(block, std::size_t(got));
                std::fclose(f);
            }
            text_.StreamIn(SF_RTF, rtf);
            text_.SetModify(false);
            text_.SetSel(0, 0);
        }
    }
    return true;
}

std::intptr_t CTermsDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == platform::WM_COMMAND && platform::HighWord(wParam) == platform::BN_CLICKED &&
        int(platform::LowWord(wParam)) == kIdcAccept) {
        // Accept ends the dialog as OK does, which is the result CheckTermsOfService waits for.
        OnOK();
        return 0;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

int CheckTermsOfService(const char* path, int force) {
    if (!path) return 1;
    std::int64_t time = 0, size = 0;
    if (GetFileTimeAndSize(path, time, size) != 0) return 1;
    // The settings store keeps no line breaks: the stamp is kept without its line end.
    std::string stamp = TermsTimeText(time);
    while (!stamp.empty() && (stamp.back() == '\n' || stamp.back() == '\r')) stamp.pop_back();
    platform::Settings& settings = ClientSettings();
    // force skips only this comparison; a null path or a file whose time can't be read has already
    // returned 1.
    if (!force && SameNoCase(stamp, settings.GetString(kLegalSection, kTermsDateKey, ""))) return 1;
    PlaySoundByName("OpenDialog.wav");
    CTermsDlg dlg(MainFrame(), path);
    // A refusal returns before the stamp is written, so the next call asks again.
    if (dlg.DoModal() != platform::IDOK) return 0;
    settings.WriteString(kLegalSection, kTermsDateKey, stamp);
    return 1;
}

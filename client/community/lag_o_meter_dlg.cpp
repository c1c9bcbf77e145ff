/*
 * Shows live traffic graphs and a table of the file transfers in progress. ShowLagOMeter makes the
 * registered dialog visible and starts its timer; WindowProc routes the ticks to OnTimerStep,
 * which marks the graph area for repainting and brings the rows in line with the transfer tables.
 * OnPaint then draws the graphs with the choices read from the dialog's own controls. Cancelling
 * only hides the window and stops the timer, so the same dialog can be shown again until
 * WM_DESTROY stores its position and unregisters it.
 */
#include "community/lag_o_meter_dlg.h"

#include <cstdio>
#include <string>

#include "community/community_resources.h"
#include "community/control_area.h"
#include "community/lag_meter.h"
#include "community/timed_dialog.h"
#include "core/window_positions.h"
#include "platform/controls_buttons.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/window_dc.h"
#include "session/file_transfer_tables.h"
#include "session/skin_transfer.h"
#include "sound/sound_tables.h"

namespace {
constexpr char kPlacementKey[] = "LagOMeter";
constexpr int kGraphInset = 2;
constexpr int kPercent = 100;
constexpr int kSoundModeOnce = 1;

struct Column {
    const char* heading;
    int width;
};
constexpr Column kColumns[] = {{"#", 40},      {"Skin", 120}, {"Hndl", 35},
                               {"SerNum", 65}, {"Len", 55},   {"%", 65}};

// Filled by OnInitDialog rather than the constructor, so LagOMeterDialog gives null until then.
// WM_DESTROY and the destructor both empty it, but only if it still names this dialog, so an old
// one going away can't unregister a newer one.
CLagOMeterDlg*& DialogSlot() {
    static CLagOMeterDlg* dialog = nullptr;
    return dialog;
}

// The row of that item data; inserted at the end when missing and wanted.
int RowOf(platform::ListView& list, std::uintptr_t data, bool insert) {
    int row = list.FindItemByData(data);
    if (row >= 0 || !insert) return row;
    // The placeholder text is replaced by ShowRow. Rows are looked up by item data because
    // deleting one shifts the indices of those below it.
    row = list.InsertItem(list.GetItemCount(), "temp");
    list.SetItemData(row, data);
    return row;
}

void ShowRow(platform::ListView& list, int row, const std::string& label, const std::string& file,
             long long handle, std::uint32_t serial, long long length, long long done,
             const char* direction) {
    char text[64];
    list.SetItemText(row, 0, label);
    list.SetItemText(row, 1, file);
    list.SetItemText(row, 2, std::to_string(handle));
    std::snprintf(text, sizeof text, "%08X", serial);
    list.SetItemText(row, 3, text);
    list.SetItemText(row, 4, std::to_string(length));
    // Multiplying before dividing keeps the integer percentage: 1500 of 6000 bytes gives 150000 /
    // 6000 = 25, while dividing first would give 0. A length below 1 is taken as 1 to avoid
    // dividing by zero.
    std::snprintf(text, sizeof text, "%lld%% %s", done * kPercent / (length < 1 ? 1 : length), direction);
    list.SetItemText(row, 5, text);
}
}  // namespace

CLagOMeterDlg* LagOMeterDialog() {
    return DialogSlot();
}

CLagOMeterDlg::CLagOMeterDlg() : platform::Dialog(kLagOMeterDialogId, nullptr, &CommunityResources()) {}

CLagOMeterDlg::~CLagOMeterDlg() {
    if (DialogSlot() == this) DialogSlot() = nullptr;
}

bool CLagOMeterDlg::OnInitDialog() {
    DialogSlot() = this;
    timer_ = 0;
    RestoreWindowPosition(*this, kPlacementKey, 0);
    if (auto* scale = Item<platform::ComboBox>(kIdcLagScale)) {
        for (const LagScale& s : LagScales()) scale->AddString(s.label);
        scale->SetCurSel(0);
    }
    if (auto* list = Item<platform::ListView>(kIdcLagTransfers)) {
        int i = 0;
        for (const Column& c : kColumns) list->InsertColumn(i++, c.heading, platform::LVCFMT_LEFT, c.width);
    }
    CheckDlgButton(kIdcLagAllData, 1);
    CheckDlgButton(kIdcLagSmooth, 1);
    if (GetDlgItem(kIdcLagGraph)) graph_ = ControlArea(*this, kIdcLagGraph, kGraphInset);
    return true;
}

void CLagOMeterDlg::StartTimer() {
    // A timer that already runs is left alone, so calling ShowLagOMeter on a visible dialog
    // doesn't restart its interval.
    if (timer_ == 0) timer_ = SetTimer(kLagTimerId, kLagTimerMs);
}

void CLagOMeterDlg::StopTimer() {
    if (timer_ != 0) KillTimer(kLagTimerId);
    timer_ = 0;
}

void CLagOMeterDlg::OnCancel() {
    StopTimer();
    ShowWindow(platform::SW_HIDE);
    PlaySoundByName("CloseDialog.wav", kSoundModeOnce, 0);
}

std::intptr_t CLagOMeterDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (auto answer = AnswerTimedDialog(*this, message, wParam, kLagTimerId, &CLagOMeterDlg::OnTimerStep,
                                        &CLagOMeterDlg::OnPaint, &CLagOMeterDlg::OnCancel))
        return *answer;
    if (message == platform::WM_DESTROY) {
        SaveWindowPosition(*this, kPlacementKey);
        StopTimer();
        if (DialogSlot() == this) DialogSlot() = nullptr;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

void CLagOMeterDlg::OnTimerStep() {
    InvalidateRect(&graph_, false);
    int incoming = int(FilesReceived());
    // shownIncoming_ starts at -1, so even a count of 0 is written on the first step; later the
    // label changes only with the number.
    if (incoming != shownIncoming_) {
        shownIncoming_ = incoming;
        SetDlgItemText(kIdcLagIncoming, "#in: " + std::to_string(incoming));
    }
    auto* list = Item<platform::ListView>(kIdcLagTransfers);
    if (list == nullptr) return;
    const TransferTables& t = Transfers();
    for (int i = 0; i < kXferSlots; ++i) {
        const IncomingTransfer& in = t.incoming[std::size_t(i)];
        // Incoming slots use their index as item data and outgoing ones add kLagOutgoingRowBase,
        // so slot 3 is 3 or 103. kXferSlots must not exceed 100, or rows of both kinds would share
        // a key.
        int row = RowOf(*list, std::uintptr_t(i), in.handle >= 0);
        if (in.handle >= 0)
            ShowRow(*list, row, "In: " + std::to_string(i), in.fileName, in.handle, in.owner, in.size,
                    in.bytesReceived, "in");
        else if (row >= 0)
            list->DeleteItem(row);
    }
    for (int i = 0; i < kXferSlots; ++i) {
        const OutgoingTransfer& out = t.outgoing[std::size_t(i)];
        bool used = out.useCount >= 1;
        int row = RowOf(*list, std::uintptr_t(kLagOutgoingRowBase + i), used);
        if (used)
            ShowRow(*list, row, "Out: " + std::to_string(i), out.file, out.useCount, out.asker, out.size,
                    out.bytesSent, "out");
        else if (row >= 0)
            list->DeleteItem(row);
    }
}

void CLagOMeterDlg::OnPaint() {
    platform::PaintDc dc(*this);
    int scale = 0;
    if (auto* box = Item<platform::ComboBox>(kIdcLagScale)) scale = box->GetCurSel();
    // The combo box reports a negative index when nothing is selected; the first scale is used
    // then.
    DrawLagMeter(dc, graph_, IsDlgButtonChecked(kIdcLagAllData) != 0, IsDlgButtonChecked(kIdcLagSmooth) != 0,
                 scale < 0 ? 0 : scale);
}

void ShowLagOMeter() {
    CLagOMeterDlg* dialog = LagOMeterDialog();
    if (dialog == nullptr) return;
    PlaySoundByName("OpenDialog.wav");
    dialog->ShowWindow(platform::SW_SHOW);
    dialog->StartTimer();
}

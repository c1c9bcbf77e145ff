/*
 * Hashes a vessa's password, checks entered text against the hash held in the hero record, and
 * runs the dialogs that ask for a password or replace it. A stored value of 0 means no password,
 * and the hashing, checking and asking code all rely on that. Setting a password first goes
 * through the asking step, which in turn uses the check, and a check may rewrite the stored hash.
 */
#include "core/password_dialog.h"

#include <cstdio>
#include <cstring>

#include "hero/hero.h"
#include "platform/common_dialogs.h"
#include "platform/crypto.h"
#include "platform/settings.h"
#include "resources/client_resources.h"
#include "session/world_choice_services.h"
#include "world/options.h"

namespace {

constexpr const char* kLegacySection = "Preferences";
constexpr const char* kLegacySeedKey = "legacyPasswordSeed";
constexpr const char* kLegacyMaskKey = "legacyPasswordMask";
constexpr std::uint32_t kLegacySeed = 0x51F3C2A7;
constexpr std::uint32_t kLegacyMask = 0x5A;
constexpr std::size_t kHashBytes = 4;
constexpr int kByteModulus = 256;

constexpr const char* kAskPrompt = "Please enter the current password for this character.";
constexpr const char* kAskLabel = "Current Password:";
constexpr const char* kSetPrompt =
    "Please enter a new password for this character (leave boxes blank to remove old password).";
constexpr const char* kNewLabel = "New Password:";
constexpr const char* kConfirmLabel = "Confirm Password:";

}  // namespace

std::uint32_t PasswordHash(std::string_view text, std::uint32_t saltSerial) {
    if (text.empty()) return 0;
    char salt[9];
    // Eight hex digits and the terminator fill the nine bytes exactly: serial 0x1A2B becomes
    // "00001A2B". Another format would stop stored hashes from matching.
    std::snprintf(salt, sizeof salt, "%08X", saltSerial);
    std::string key = platform::crypto::Pbkdf2Sha256(text, salt, kPasswordHashIterations, kHashBytes);
    if (key.size() != kHashBytes) return 1;
    std::uint32_t v = 0;
    // The first byte ends up highest: 12 34 56 78 gives 0x12345678. The cast keeps bytes from 0x80
    // up from sign-extending over the earlier ones.
    for (std::size_t i = 0; i < kHashBytes; ++i) v = (v << 8) | std::uint8_t(key[i]);
    // A derived 0 would read as no password, so it becomes 1.
    return v == 0 ? 1 : v;
}

std::uint32_t LegacyPasswordHash(std::string_view text) {
    if (text.empty()) return 0;
    // The seed and mask are settings so that records made with other values still open.
    const platform::Settings& s = ClientSettings();
    std::uint32_t h = std::uint32_t(s.GetInt(kLegacySection, kLegacySeedKey, int(kLegacySeed)));
    std::uint32_t mask = std::uint32_t(s.GetInt(kLegacySection, kLegacyMaskKey, int(kLegacyMask))) & 0xFF;
    // With mask 0x5A, 'A' at position 0 contributes 0x41 ^ 0x5A ^ 0 = 0x1B. Positions restart at 0
    // from byte 256.
    for (std::size_t i = 0; i < text.size(); ++i)
        h ^= std::uint8_t(text[i]) ^ mask ^ std::uint32_t(i % kByteModulus);
    return h;
}

std::uint32_t PasswordSalt(const Hero& hero) {
    return hero.creatorSerial;
}

// Tries the salted form first. A match of the older form replaces hero.password in place, so the
// next check succeeds on the salted comparison.
bool CheckVessaPassword(Hero& hero, std::string_view text) {
    if (hero.password == 0) return true;
    if (PasswordHash(text, PasswordSalt(hero)) == hero.password) return true;
    if (!text.empty() && LegacyPasswordHash(text) == hero.password) {
        hero.password = PasswordHash(text, PasswordSalt(hero));
        return true;
    }
    return false;
}

CPasswordDlg::CPasswordDlg(platform::Window* parent)
    : platform::Dialog(kPasswordDialogId, parent, &ClientResources()) {}

// Prompt, labels and texts must be set before DoModal, since they are copied into the controls
// here.
bool CPasswordDlg::OnInitDialog() {
    SetDlgItemText(kIdcPasswordPrompt, prompt);
    SetDlgItemText(kIdcPasswordLabel1, label1);
    SetDlgItemText(kIdcPasswordLabel2, label2);
    SetDlgItemText(kIdcPassword1, first);
    SetDlgItemText(kIdcPassword2, second);
    if (mode == 0) {
        for (int id : {kIdcPassword2, kIdcPasswordLabel2})
            if (Window* w = GetDlgItem(id)) w->ShowWindow(platform::SW_HIDE);
    }
    return platform::Dialog::OnInitDialog();
}

// Copies both boxes into the members before the base class ends the dialog; callers read them
// after DoModal returns.
void CPasswordDlg::OnOK() {
    first = GetDlgItemText(kIdcPassword1);
    second = GetDlgItemText(kIdcPassword2);
    platform::Dialog::OnOK();
}

// Allows one attempt per call; cancelling and a wrong entry both return 0.
int AskVessaPassword(platform::Window* parent, Hero& hero) {
    if (hero.password == 0) return 1;
    CPasswordDlg dlg(parent);
    dlg.mode = 0;
    dlg.prompt = kAskPrompt;
    dlg.label1 = kAskLabel;
    if (dlg.DoModal() != platform::IDOK) return 0;
    if (CheckVessaPassword(hero, dlg.first)) return 1;
    platform::MessageBox(parent, kWrongPasswordText, kWrongPasswordCaption, platform::MB_OK);
    return 0;
}

int SetVessaPassword(platform::Window* parent, Hero& hero) {
    if (!IsPlayingOnline()) return 0;
    if (!AskVessaPassword(parent, hero)) return 0;
    CPasswordDlg dlg(parent);
    dlg.mode = 1;
    dlg.prompt = kSetPrompt;
    dlg.label1 = kNewLabel;
    dlg.label2 = kConfirmLabel;
    if (dlg.DoModal() != platform::IDOK) return 0;
    // A mismatch leaves the stored password as it was.
    if (dlg.first != dlg.second) {
        platform::MessageBox(parent, kPasswordMismatchText, {}, platform::MB_OK);
        return 0;
    }
    // Two blank boxes match, hash to 0 and so remove the password.
    hero.password = PasswordHash(dlg.first, PasswordSalt(hero));
    return 0;
}

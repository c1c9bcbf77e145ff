#pragma once
// The character password: the dialog that asks for it or sets it (dialog 216) and the salted hash
// that the vessa record keeps of it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialog.h"

struct Hero;

// The derived key's work factor; stored hashes depend on it.
inline constexpr int kPasswordHashIterations = 10000;

// PBKDF2-SHA256 of the text salted with the serial, low 32 bits, 0 mapped to 1; 0 for empty text.
std::uint32_t PasswordHash(std::string_view text, std::uint32_t saltSerial);
// The older unsalted form kept in records made before the salted one; 0 for empty text.
std::uint32_t LegacyPasswordHash(std::string_view text);
// The salt of a vessa's password: the serial it was born under.
std::uint32_t PasswordSalt(const Hero& hero);
// True when the text is the vessa's password; a match of the older form is stored again salted.
bool CheckVessaPassword(Hero& hero, std::string_view text);

class CPasswordDlg : public platform::Dialog {
public:
    explicit CPasswordDlg(platform::Window* parent);
    bool OnInitDialog() override;
    void OnOK() override;

    int mode = 0;  // 0 ask, 1 set
    std::string first;
    std::string second;
    std::string prompt;
    std::string label1;
    std::string label2;
};

inline constexpr const char* kWrongPasswordText =
    "That wasn't the correct password.  I sure hope you remember it, coz *I* sure don't!  Case is important.";
inline constexpr const char* kWrongPasswordCaption = "Wrong Password";
inline constexpr const char* kPasswordMismatchText = "Please enter the same thing in both password boxes.";

// 1 when the vessa may be used: no password, or the right one entered.
int AskVessaPassword(platform::Window* parent, Hero& hero);
// Sets, changes or removes the password while playing online; returns 0.
int SetVessaPassword(platform::Window* parent, Hero& hero);

#pragma once
// The new-vessa dialog (template 138): the name, the class, the player-killer choice and, when the
// world names them, the variant. OK checks the name and the questions; the results are read after.

#include <cstdint>
#include <string>
#include <string_view>

#include "image/cdib.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

struct Hero;

inline constexpr int kNewVessaDialogId = 138;
inline constexpr int kIdcVariantChoice = 1230;
inline constexpr int kIdcClassDescription = 1126;
inline constexpr int kIdcPkHint = 1089;
inline constexpr int kIdcPkQuestion = 1088;
inline constexpr int kIdcClassPrompt = 1087;
inline constexpr int kIdcNamePrompt = 1086;
inline constexpr int kIdcClassList = 1063;
inline constexpr int kIdcPkChoice = 1064;
inline constexpr int kIdcVessaName = 1043;
inline constexpr int kVessaNameChars = 20;
// The most a class ratio or the hand number may be in a new vessa.
inline constexpr int kMaxClassRatio = 100;
inline constexpr int kMaxStartHand = 8;

// The dialog's template, kept for the program's life.
const platform::DialogTemplate& NewVessaTemplate();

class CNewVessaDlg : public platform::Dialog {
public:
    explicit CNewVessaDlg(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // The results, valid after OK.
    std::int32_t maxMagicPoints = 0;
    std::int32_t maxHitPoints = 0;
    std::int32_t playerKiller = 0;
    std::int32_t classIndex = 0;
    std::int32_t magicRatio = 0;
    std::int32_t handRatio = 0;
    std::int32_t hand = 0;
    std::string name;
    std::int32_t variant = 0;

protected:
    // The boxes OK asks with; tests answer them.
    virtual int Ask(std::string_view text, std::string_view caption, int type);
    virtual int AskPassword(Hero& hero);

private:
    void OnClassChanged();
    void OnVariantChanged();
    void Paint();
    CDIB border_;
    platform::Font font_;
};

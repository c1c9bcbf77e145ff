#pragma once
// The character card: an animated panel showing one vessa with its statistics, halo points and
// status icons, composed off-screen over "createVessa.jpg". The vessa creation window, the picker
// and the party window embed it.

#include <cstdint>
#include <string>

#include "image/cdib.h"
#include "platform/window.h"

inline constexpr std::uint32_t kCardAnimateMs = 250;
inline constexpr int kCardNameChars = 32;

// The numbers behind a card's text, for the card and its tests.
struct VessaCardValues {
    std::uint32_t serial = 0xFFFFFFFF;
    std::string name;
    std::int32_t experience = 0;
    std::int32_t defence = 0, attack = 0, hitPoints = 0, maxHitPoints = 0, magicPoints = 0,
                 maxMagicPoints = 0;
    std::int32_t level = 0, classNumber = 0, variant = 0, gold = 0;
    std::int32_t strength = 0, stamina = 0, agility = 0, dexterity = 0, wisdom = 0;
};

// The card's level line, its class line and so on, as the paint writes them; empty texts for a
// class, level or variant out of range.
std::string CardLevelText(const VessaCardValues& v, bool own);
std::string CardClassText(const VessaCardValues& v);
// The halo count shown: halo points / 1000, at most the 10 halos drawn, with the number.
int CardHaloCount(std::int32_t haloPoints);

class CVessaCard : public platform::Window {
public:
    CVessaCard();
    ~CVessaCard() override;

    int SetVessa(std::uint32_t serial, const char* name, int defence, int attack, int hitPoints,
                 int maxHitPoints, int magicPoints, int maxMagicPoints, int level, int classNumber, int gold,
                 int experience, int strength, int stamina, int agility, int dexterity, int wisdom,
                 int variant);
    void Animate();
    void ReloadArt();
    void SetMessageText(std::string text) { message_ = std::move(text); }
    const std::string& MessageText() const { return message_; }

    const VessaCardValues& Values() const { return values_; }
    std::int32_t PlayerKiller() const { return playerKiller_; }
    int AnimationCounter() const { return counter_; }
    const platform::Rect& HaloArea() const { return haloArea_; }
    std::int32_t showLastUse = 0;

    const platform::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(platform::CreateStruct* cs);
    void OnSize(std::uintptr_t type, std::intptr_t size);
    std::intptr_t OnEraseBkgnd(std::uintptr_t) { return 1; }
    void OnPaint();
    void OnLButtonDown(std::uint32_t keys, platform::Point p);

private:
    void Compose(platform::DeviceContext& dc, std::uint32_t now);
    void DrawStatistics(platform::DeviceContext& dc, const platform::Rect& client);
    VessaCardValues values_;
    std::int32_t playerKiller_ = 0;
    platform::Rect haloArea_;
    std::string message_;
    int counter_ = 0;
    std::uint32_t lastStep_ = 0;
    bool backgroundLoaded_ = false;
    CDIB offscreen_;
    CDIB background_;
};

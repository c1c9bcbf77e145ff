#pragma once
// The local vessa's pet pen and its ".pet" file beside the ".her" file. A pen file is bound to one
// world, one vessa and one save of that vessa by its names and save counter.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Hero;

inline constexpr int kPetSlots = 32;
inline constexpr std::size_t kPetRecordBytes = 1544;
inline constexpr std::size_t kPetPenBytes = 50596;
inline constexpr std::size_t kPetPenChecksummedBytes = 50592;
inline constexpr std::size_t kPetPenNameBytes = 80;

enum PetState : std::int32_t {
    kPetEmpty = 0,
    kPetInPen = 1,
    kPetSummoned = 2,
    kPetExhausted = 3,
    kPetRecalled = 4,
};

struct PetRecord {
    std::int32_t state;  // PetState
    std::int32_t monster;
    char name[33];
    char skin[40];
    char nickname[16];
    std::uint8_t reserved97[27];
    std::int32_t abilities[5];  // str, wis, sta, agi, dex
    std::int32_t level;
    std::int32_t experience;
    std::int32_t element;
    std::int32_t scale;
    std::int32_t hitPoints;
    std::int32_t maxHitPoints;
    std::int32_t magicPoints;
    std::int32_t maxMagicPoints;
    std::int32_t defense;
    std::int32_t attack;
    std::int32_t lastTick;
    std::int32_t birth;
    std::int32_t birthDate;
    std::int32_t x;
    std::int32_t y;
    std::int32_t targetX;
    std::int32_t targetY;
    std::int32_t wild;
    std::int32_t sleepy;
    std::int32_t hungry;
    std::int32_t stupid;
    std::int32_t sickly;
    std::int32_t lazy;
    std::int32_t dirty;
    std::int32_t angry;
    std::int32_t reservedWord;
    std::int32_t stomach;
    std::int32_t nutrients[3];  // red, green, blue
    std::uint32_t digestion[64];
    std::int32_t minuteCounter;
    std::int32_t training[5];
    std::int32_t mood;
    std::uint32_t owner;
    std::int32_t reserved552[3];
    std::uint8_t reserved564[980];
};
static_assert(sizeof(PetRecord) == kPetRecordBytes);
static_assert(offsetof(PetRecord, abilities) == 124);
static_assert(offsetof(PetRecord, wild) == 212);
static_assert(offsetof(PetRecord, digestion) == 264);
static_assert(offsetof(PetRecord, mood) == 544);
static_assert(offsetof(PetRecord, owner) == 548);

struct PetPen {
    PetRecord pets[kPetSlots];
    char worldName[kPetPenNameBytes];
    char vessaName[kPetPenNameBytes];
    std::int32_t saveCounter;
    std::uint8_t reserved[1020];
    std::uint32_t checksum;
};
static_assert(sizeof(PetPen) == kPetPenBytes);
static_assert(offsetof(PetPen, worldName) == 49408);
static_assert(offsetof(PetPen, saveCounter) == 49568);
static_assert(offsetof(PetPen, checksum) == kPetPenChecksummedBytes);

// The pen itself lies in the game arena (ThePetPen, core/game_tables.h).

// Zeroes the pen and enables pets; called when the main frame is created.
void InitPetPen();
// Disables pets; called when the main frame is destroyed.
void ShutdownPetPen();
// Zeroes the pen; used when a new vessa is created.
void ClearPetPen();
bool ArePetsEnabled();

// The ".pet" path beside a ".her" path; empty when the path does not end in ".her".
std::string PetPenPathFor(std::string_view herPath);
// The file image of the pen for one save of a vessa; none while pets are disabled.
std::optional<std::string> MakePetPenFile(std::string_view worldName, std::string_view vessaName,
                                          std::uint32_t saveCounter);
// Reads the ".pet" file beside the vessa's ".her" file into the pen. A missing, short, corrupt or
// foreign file (other world, vessa or save) leaves the pen empty. Returns true when pets were read.
bool LoadPetPen(std::string_view herPath, std::string_view worldName, const Hero& vessa);

#pragma once
// What the property editor knows of the world's four record files: one descriptor per property
// (argument, dotted sub-field, kind, limits, role, choices), the files' column layout and the fixed
// choice tables.

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum PropertyKind : int {
    kKindNone = 0,
    kKindObject = 1,
    kKindText = 2,
    kKindNumber = 3,
    kKindLabelled = 4,
    kKindElement = 5,
    kKindFile = 6,
    kKindImage = 7,
    kKindSound = 8,
    kKindColorTable = 9,
    kKindFrame = 10,
    kKindEquipClass = 11,
    kKindBoots = 12,
    kKindSpell = 13,
};

enum PropertyRole : int {
    kRoleReadOnly = -1,
    kRoleNone = 0,
    kRoleName = 100,
    kRoleArtVariant = 200,
    kRoleTransparency = 201,
    kRoleElement = 400,
};

struct PropertyDescriptor {
    const char* label;
    int argument;
    int subField;  // -1: the whole argument
    int kind;
    int minimum;
    int maximum;
    int role;
    const char* choices;
};

struct RecordFile {
    const char* entry;  // in the file list
    const char* fileName;
    int lastArg;
    std::span<const int> widths;
    std::span<const PropertyDescriptor> properties;
};

inline constexpr int kRecordFileCount = 4;
const RecordFile& RecordFileAt(int index);  // index clamped to 0..3

// The prompt above the value editor of a kind ("%s (between %d and %d)" applied for numbers).
std::string KindPrompt(const PropertyDescriptor& d);

// Key k of a choices text ("0=monsters, 1=*.bmp"); empty when absent.
std::string ChoiceKey(std::string_view choices, int key);
// The label of a kind-4 value, empty when none.
std::string ChoiceLabel(std::string_view choices, int value);

inline constexpr int kColorTableCount = 33;
const char* ColorTableName(int index);
struct EquipClassEntry {
    int value;
    const char* label;
};
std::span<const EquipClassEntry> EquipClasses();
// The label of an equipment class (the world's slot names for 10 to 23); empty when unknown.
std::string EquipClassLabel(int value);
std::string BootEffectLabel(int value);
std::string SpellChoiceLabel(int value);
std::string ElementChoiceLabel(int value);

// A decimal integer from the start of a text, 0 when it is not a number.
int PropertyNumber(std::string_view text);
// How a value is shown in the property list.
std::string DisplayValue(const PropertyDescriptor& d, std::string_view value);

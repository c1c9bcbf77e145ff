#pragma once
// The parts of a pet's portrait in the pen window: eyes, mouth and teeth, stomach, gut and the
// need bars.

#include <cstdint>
#include <string_view>

#include "platform/types.h"

struct PetRecord;
namespace platform {
class DeviceContext;
}

inline constexpr std::int32_t kSlantAngryAbove = 333333;
inline constexpr platform::Colour kLidColour = 0xFF00FF;

// Lid levels a (left point) and b (right point) in percent of the eye's height, slanted by anger.
void SlantedLids(const PetRecord& pet, int side, int& a, int& b);
void DrawPetEye(platform::DeviceContext& dc, const platform::Rect& eye, int side, const PetRecord& pet,
                platform::Point look, const platform::Rect& range, int a, int b);
void DrawTeethRow(platform::DeviceContext& dc, const platform::Rect& strip, platform::Colour teeth, bool base);
void DrawPetMouth(platform::DeviceContext& dc, const platform::Rect& mouth, const platform::Rect& opening,
                  int outlineWidth, platform::Colour outline, platform::Colour teeth);
// The blend of the nutrients eaten; total receives their sum.
platform::Colour GetStomachColor(const PetRecord& pet, int& total);
void DrawStomach(platform::DeviceContext& dc, const platform::Rect& r, const PetRecord& pet);
void DrawGut(platform::DeviceContext& dc, const platform::Rect& r, const PetRecord& pet);
void DrawPetBelly(platform::DeviceContext& dc, const platform::Rect& r, const PetRecord& pet);
// The colour of a need bar's fill: green through yellow to red.
platform::Colour NeedBarColour(std::int64_t value, std::int64_t minimum, std::int64_t maximum);
void DrawNeedBar(platform::DeviceContext& dc, const platform::Rect& r, std::string_view label, std::int32_t value,
                 std::int32_t minimum, std::int32_t maximum, platform::Colour text, platform::Colour line);

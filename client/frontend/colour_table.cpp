/*
 * Holds the named and the custom colours in two tables that live for the whole run, and moves them
 * to and from the settings as "r,g,b" text. Both accessors return references, so a caller that
 * writes through them changes what NamedColour returns and what the next save stores. Loading
 * starts from the defaults and lays the stored values over them. Only the first
 * kConfigurableColourCount named colours are loaded or saved; the rest start white.
 */
#include "frontend/colour_table.h"

#include <cstdio>
#include <string>

#include "platform/settings.h"
#include "world/options.h"

namespace {

using platform::Rgb;
constexpr platform::Colour kWhite = Rgb(255, 255, 255);
constexpr platform::Colour kDefaults[kConfigurableColourCount] = {
    kWhite,         kWhite,           Rgb(0, 255, 0),   Rgb(0, 255, 255), Rgb(255, 255, 0),
    Rgb(255, 0, 0), Rgb(128, 128, 0), Rgb(128, 128, 0), Rgb(0, 255, 0),   Rgb(0, 255, 0),
    Rgb(0, 255, 0), Rgb(0, 255, 0),   Rgb(0, 255, 0),   Rgb(0, 255, 0),   Rgb(0, 255, 0),
    Rgb(0, 255, 0), Rgb(0, 0, 0),     Rgb(255, 255, 0), Rgb(255, 255, 0)};
constexpr const char* kColoursSection = "COLORS";
constexpr const char* kCustomSection = "CUSTOM_COLORS";
constexpr int kChannel = 256;

// Both sections use the same key names, such as "color7", so the section name alone keeps the two
// tables apart.
std::string Key(int k) {
    return "color" + std::to_string(k);
}

// Three integers "%d,%d,%d"; each taken modulo 256 as the stored byte would be.
bool ParseColour(const std::string& text, platform::Colour& out) {
    int r = 0, g = 0, b = 0;
    // Fewer than three numbers, as in "12,40" or an empty text, leave out untouched;
    // LoadCustomColors relies on this to keep the default.
    if (std::sscanf(text.c_str(), "%d,%d,%d", &r, &g, &b) != 3) return false;
    // The second modulo brings negative values into range: 300 gives 44, and -1 gives 255.
    auto channel = [](int v) { return std::uint8_t(((v % kChannel) + kChannel) % kChannel); };
    out = Rgb(channel(r), channel(g), channel(b));
    return true;
}

std::string ColourText(platform::Colour c) {
    return std::to_string(platform::RedOf(c)) + "," + std::to_string(platform::GreenOf(c)) + "," +
           std::to_string(platform::BlueOf(c));
}

}  // namespace

std::array<platform::Colour, kNamedColourCount>& NamedColours() {
    static std::array<platform::Colour, kNamedColourCount> colours = [] {
        std::array<platform::Colour, kNamedColourCount> c{};
        c.fill(kWhite);
        for (int i = 0; i < kConfigurableColourCount; ++i) c[std::size_t(i)] = kDefaults[i];
        return c;
    }();
    return colours;
}

std::array<platform::Colour, kCustomColourSlots>& CustomColours() {
    static std::array<platform::Colour, kCustomColourSlots> colours = [] {
        std::array<platform::Colour, kCustomColourSlots> c{};
        c.fill(kWhite);
        return c;
    }();
    return colours;
}

platform::Colour NamedColour(int n) {
    // The range test comes before the cast to size_t, which would turn a negative n into a huge
    // index.
    return n >= 0 && n < kNamedColourCount ? NamedColours()[std::size_t(n)] : kWhite;
}

void ResetCustomColors() {
    // Refills the existing arrays, so references handed out earlier stay valid and see the
    // defaults.
    NamedColours().fill(kWhite);
    for (int i = 0; i < kConfigurableColourCount; ++i) NamedColours()[std::size_t(i)] = kDefaults[i];
    CustomColours().fill(kWhite);
}

void LoadCustomColors(const platform::Settings& settings) {
    // Must come first: a missing or malformed entry is skipped below and would otherwise keep the
    // colour from before the load.
    ResetCustomColors();
    for (int k = 0; k < kConfigurableColourCount; ++k)
        ParseColour(settings.GetString(kColoursSection, Key(k), ""), NamedColours()[std::size_t(k)]);
    for (int k = 0; k < kCustomColourSlots; ++k)
        ParseColour(settings.GetString(kCustomSection, Key(k), ""), CustomColours()[std::size_t(k)]);
}

void SaveCustomColors(platform::Settings& settings) {
    for (int k = 0; k < kConfigurableColourCount; ++k)
        settings.WriteString(kColoursSection, Key(k), ColourText(NamedColours()[std::size_t(k)]));
    for (int k = 0; k < kCustomColourSlots; ++k)
        settings.WriteString(kCustomSection, Key(k), ColourText(CustomColours()[std::size_t(k)]));
}

void LoadCustomColors() {
    LoadCustomColors(ClientSettings());
}

void SaveCustomColors() {
    SaveCustomColors(ClientSettings());
}

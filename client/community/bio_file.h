#pragma once
// The pages of met players in the "BIO" folder ("%08X-%s.ini", section "BIO") as the community
// windows read them, and the date text they show.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kBioValueChars = 1000;
inline constexpr int kBioSearchLimit = 8192;
inline constexpr char kBioPageSection[] = "BIO";

// The page of that serial and name; when there is none, the last page of the same serial under
// any name (alsoKnownAs then gets that name). Empty when none exists.
std::string FindBioPage(std::uint32_t serial, std::string_view name, std::string* alsoKnownAs);
// A value of a page, at most kBioValueChars - 1 characters.
std::string ReadBioValue(const std::string& page, std::string_view key, std::string_view fallback = "");
int ReadBioInt(const std::string& page, std::string_view key);
// The 24-character date text and a newline, or "??? Jan 01 00:00:00 1970\n".
std::string FormatTimeOrDefault(std::int64_t secondsSince1970);

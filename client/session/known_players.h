#pragma once
// The known-players store (the "sernums" folder, one profile file per low byte of the serial) and
// the bio files of met players (the "bio" folder).

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char kSerNumFolder[] = "sernums";
inline constexpr char kBioFolder[] = "bio";
inline constexpr char kBioSection[] = "Bio";

// "sernums\GROUP_%02X.ind" and the section "%08d" of a serial.
std::string SerNumFile(std::uint32_t serial);
std::string SerNumSection(std::uint32_t serial);
// A value of the store under the serial; empty when absent, the folder is missing or the serial is
// below 1.
std::string ReadSerNumInfo(std::uint32_t serial, std::string_view key);
// WriteSerNumInfo is declared with the session services (session/session_services.h).
// The bio file of a serial and vessa name; empty when the name could leave the folder.
std::string BioFilePath(std::uint32_t serial, std::string_view vessaName);
// Stores a received bio (packet 'B') under the sender's slot name.
void AddNewBio(std::uint32_t serial, std::string_view text);
// The serial whose bio the diary waits for (0 none), and what is run when it arrives.
std::uint32_t& DiaryWaitsForBio();
// CMainFrame::ShowVessaDiary showing that player's page again (community/vessa_diary_dlg.cpp).
void ShowVessaDiaryAgain(std::string_view name, std::uint32_t serial);

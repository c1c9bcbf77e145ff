#pragma once
// Opening a session ("Play now"), the library's callbacks, the player bio, and what the rest of the
// client asks of the session: its phase, whether it may choose the world, whether it is a server's.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr std::int32_t kNetworkInfoWaitMs = 4000;
inline constexpr std::int32_t kOpenCancelled = 2;
inline constexpr std::size_t kBioNameMax = 31;
inline constexpr char kServerEndedSessionText[] = "The server ended the session.";
inline constexpr char kWelcomeText[] =
    "Welcome to Morvane!  For the latest information about the game, type /news or /forums.";
inline constexpr char kPasswordPromptMark[] = "PASSWORD REQUIRED NOW";
inline constexpr char kDownloadPageSection[] = "Preferences";
inline constexpr char kDownloadPageKey[] = "downloadPage";
inline constexpr char kDownloadPageDefault[] = "https://morvane.example/download";

// The session values outside the frame.
struct SessionLink {
    bool networkOpen = false;
    std::int32_t networkType = 0;
    bool serverSession = false;
    std::int32_t myIndex = 0;
    std::int32_t myNumber = 0;
    std::int32_t isHost = 0;
    std::uint32_t pumpStamp = 0;
    // When the session opened (tick count): the title's clock counts from it.
    std::uint32_t openedTick = 0;
    // The server asked for its password and has not yet welcomed us.
    bool passwordPending = false;
};
SessionLink& TheSessionLink();
// The last incarnation name of the player the browser last looked up (for the player info window).
std::string& LastLookedUpName();

// Message boxes of the session start and leaving (the platform's box until the game's own skinned
// box takes over); tests answer them.
std::function<int(std::string_view text, std::string_view caption, std::uint32_t buttons)>& SessionBox();

// The transport choice handed to the library: the program's command line (harnesses give their own).
std::function<std::string()>& SessionModeWords();

std::int32_t ONCallback(std::int32_t code, std::int32_t a, std::int32_t b, char* text, std::int32_t length);
void PublishPlayerBio(char* field, std::size_t maximum, int kind);
void UpdateBioMinutes();
int IsMyAddressTheServer();
int IsServerSession();
int CanChooseWorld();
void OpenDownloadPage();
// The download page's address (a setting).
std::string DownloadPageAddress();

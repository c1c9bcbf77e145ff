#include "library_settings.h"

#include "platform/files.h"
#include "platform/profile.h"

namespace qfnet {

namespace {
// Stand-in for the platform's settings store until it is built: the same file it will keep,
// $XDG_CONFIG_HOME/Quill Fen/QFNET.ini, read and written as a profile file.
std::string StorePath() {
    constexpr char kStoreFile[] = "/Quill Fen/QFNET.ini";
    if (auto config = platform::fs::GetEnv("XDG_CONFIG_HOME"); config && !config->empty())
        return *config + kStoreFile;
    if (auto home = platform::fs::GetEnv("HOME"); home && !home->empty())
        return *home + "/.config" + kStoreFile;
    return std::string(".") + kStoreFile;
}
}  // namespace

std::int32_t ReadNetSetting(const char* key, std::int32_t defaultValue) {
    return platform::profile::GetInt(kNetworkSettingsSection, key, defaultValue, StorePath());
}

std::string ReadNetSettingText(const char* key, const std::string& defaultValue) {
    return platform::profile::GetString(kNetworkSettingsSection, key, defaultValue, StorePath());
}

bool WriteNetSetting(const char* key, std::int32_t value) {
    return platform::profile::WriteInt(kNetworkSettingsSection, key, value, StorePath());
}

}  // namespace qfnet

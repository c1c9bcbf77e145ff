#pragma once
// The library's own settings: the "Network Settings" section of its store in the per-user settings
// under the maker's key.

#include <cstdint>
#include <string>

namespace qfnet {

inline constexpr char kNetworkSettingsSection[] = "Network Settings";

std::int32_t ReadNetSetting(const char* key, std::int32_t defaultValue);
std::string ReadNetSettingText(const char* key, const std::string& defaultValue);
bool WriteNetSetting(const char* key, std::int32_t value);
bool WriteNetSettingText(const char* key, const std::string& value);

}  // namespace qfnet

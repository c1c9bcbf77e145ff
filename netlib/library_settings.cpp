#include "library_settings.h"

namespace qfnet {

// Stand-in until the settings store is in the platform: every setting reads its default and
// writes are not kept.
std::int32_t ReadNetSetting(const char*, std::int32_t defaultValue) { return defaultValue; }
std::string ReadNetSettingText(const char*, const std::string& defaultValue) { return defaultValue; }
bool WriteNetSetting(const char*, std::int32_t) { return false; }

}  // namespace qfnet

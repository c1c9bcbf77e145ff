/*
 * Reads and writes single numbers or texts in one section of the library's settings store. Each
 * call makes its own Store() object, so none is kept between calls, and reads hand the caller's
 * default to the store.
 */
#include "library_settings.h"

#include "platform/settings.h"

namespace qfnet {

namespace {
// The library's own store under the maker's key, named after the library module.
constexpr char kMaker[] = "Quill Fen";
// Part of the store's identity: renaming it leaves previously saved settings behind.
constexpr char kProgram[] = "QFNET";

platform::Settings Store() {
    return platform::Settings(kMaker, kProgram);
}
}  // namespace

std::int32_t ReadNetSetting(const char* key, std::int32_t defaultValue) {
    return Store().GetInt(kNetworkSettingsSection, key, defaultValue);
}

std::string ReadNetSettingText(const char* key, const std::string& defaultValue) {
    return Store().GetString(kNetworkSettingsSection, key, defaultValue);
}

bool WriteNetSetting(const char* key, std::int32_t value) {
    return Store().WriteInt(kNetworkSettingsSection, key, value);
}

bool WriteNetSettingText(const char* key, const std::string& value) {
    return Store().WriteString(kNetworkSettingsSection, key, value);
}

}  // namespace qfnet

#pragma once
// The server's resources: the main window's dialog template, its control ids and its strings,
// registered once at start-up under the module name "kep".

#include "platform/resources.h"

namespace kep {

inline constexpr int kMainDialogId = 102;
inline constexpr int kStringAboutKep = 101;

// Controls of the main window.
inline constexpr int kIdcStatus = 1000;
inline constexpr int kIdcClientList = 1001;
inline constexpr int kIdcAcceptCalls = 1002;
inline constexpr int kIdcPort = 1003;
inline constexpr int kIdcStatistics = 1005;
inline constexpr int kIdcServerList = 1006;
inline constexpr int kIdcPublic = 1007;
inline constexpr int kIdcUptime = 1008;
inline constexpr int kIdcMaster = 1009;
inline constexpr int kIdcServerName = 1012;
inline constexpr int kIdcBanIp = 1020;
inline constexpr int kIdcMsgOptions = 1024;
inline constexpr int kIdcSernum = 1030;
inline constexpr int kIdcUserComments = 1036;
inline constexpr int kIdcBangBang = 1051;

inline constexpr const char kResourceModuleName[] = "kep";

const platform::ResourceModule& KepResources();
// Registers the module (again is harmless) and returns it.
const platform::ResourceModule& RegisterKepResources();

}  // namespace kep

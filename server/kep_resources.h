#pragma once
// The server's resources: the dialog templates of the main window, the log and comments windows
// and the administrator's dialogs, their control ids and strings, registered under "kep".

#include "platform/resources.h"

namespace kep {

inline constexpr int kMainDialogId = 102;
inline constexpr int kLogDialogId = 129;
inline constexpr int kSendMessageDialogId = 130;
inline constexpr int kBanIpDialogId = 132;
inline constexpr int kMessagesDialogId = 133;
inline constexpr int kBanishSerialDialogId = 134;
inline constexpr int kSernumDialogId = 135;
inline constexpr int kCommentsDialogId = 137;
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

// The system-menu entry that shows the log window.
inline constexpr int kIdmAboutKep = 16;
// The client list's pop-up menu, and the server list's.
inline constexpr int kIdmSendMessage = 1128;
inline constexpr int kIdmDisconnect = 1129;
inline constexpr int kIdmBanishServer = 1130;
inline constexpr int kIdmBanishIp = 1131;
inline constexpr int kIdmBanishSerial = 1132;

// Log window (129) and comments window (137).
inline constexpr int kIdcLogList = 1010;
inline constexpr int kIdcAutoScroll = 1022;
inline constexpr int kIdcCommentsText = 1011;
// Send KEP Admin Message (130).
inline constexpr int kIdcCopyToAll = 1013;
inline constexpr int kIdcMessageText = 1014;
inline constexpr int kIdcSendMsg = 1015;
// Banned IP Addresses (132).
inline constexpr int kIdcMutedList = 1016;
inline constexpr int kIdcIpEdit = 1017;
inline constexpr int kIdcAddIp = 1018;
inline constexpr int kIdcRemoveIp = 1019;
inline constexpr int kIdcAutoBanish = 1021;
inline constexpr int kIdcDupeOk = 1023;
inline constexpr int kIdcReason = 1028;
inline constexpr int kIdcBanishDupes = 1037;
inline constexpr int kIdcDiscIdle = 1049;
inline constexpr int kIdcVariables = 1050;
// System Messages (133).
inline constexpr int kIdcMotd = 1025;
inline constexpr int kIdcBanished = 1026;
inline constexpr int kIdcRules = 1038;
inline constexpr int kIdcPasswordRequired = 1044;
inline constexpr int kIdcPassword = 1045;
// Banish This Serial Number (134).
inline constexpr int kIdcBanishPrompt = 1027;
inline constexpr int kIdcSerialEdit = 1031;
inline constexpr int kIdcDurations = 1034;
// Banished Serial Numbers (135).
inline constexpr int kIdcSerialList = 1040;
inline constexpr int kIdcForgive = 1042;

inline constexpr int kMessageEditMax = 255;
inline constexpr int kAdminMessageMax = 500;
inline constexpr int kReasonEditMax = 199;

inline constexpr const char kResourceModuleName[] = "kep";

const platform::ResourceModule& KepResources();
// Registers the module (again is harmless) and returns it.
const platform::ResourceModule& RegisterKepResources();

}  // namespace kep

/*
 * Holds the ids that tie the templates and bitmaps in the community resource module to the window
 * code that uses them. A dialog or bitmap is found by its id within the registered module, and a
 * control by its id within its dialog. An id changed here changes in the templates too, since they
 * use these same constants.
 */
#pragma once
// The community windows' own resource module: the guild, fetch, player-info and halo dialog
// templates, and the diagnostics windows.

#include "platform/resources.h"

inline constexpr const char* kCommunityResourceModuleName = "community";

// Dialog ids have to differ from one another, as each picks one entry of the module's dialog
// table; their order here has no meaning.
inline constexpr int kGuildUniformsDialogId = 213;
inline constexpr int kFetchFileDialogId = 214;
inline constexpr int kPlayerInfoDialogId = 218;
inline constexpr int kGuildWarDialogId = 234;
inline constexpr int kHaloPointsDialogId = 225;
inline constexpr int kLagOMeterDialogId = 207;
inline constexpr int kFunPakDialogId = 135;
inline constexpr int kVessaDiaryDialogId = 170;
inline constexpr int kBookOfGaieaDialogId = 210;
// These bitmaps have no image data: a painter function draws each one.
inline constexpr int kBrowserBackBitmapId = 220;
inline constexpr int kBrowserForwardBitmapId = 221;
// The arrow positions are worked out from these two, but the limits of the words, 16 and 34, are
// written for a width of 50.
inline constexpr int kBrowserButtonWidth = 50;
inline constexpr int kBrowserButtonHeight = 20;

// Control ids need to be unique only inside one dialog. 1051 serves the player-info frame, the
// halo area and the lag graph, and 1116 both the fetch text and the diary's bio block.
inline constexpr int kIdcUniformList = 1090;
inline constexpr int kIdcUniformStatus = 1153;
inline constexpr int kIdcPutOnUniform = 1182;
inline constexpr int kIdcRemoveUniform = 1014;
inline constexpr int kIdcQuitGuild = 1181;
inline constexpr int kIdcFetchProgress = 1112;
inline constexpr int kIdcFetchText = 1116;
inline constexpr int kIdcPlayerInfoFrame = 1051;
inline constexpr int kIdcWarList = 1246;
inline constexpr int kIdcWarStatus = 1038;
inline constexpr int kIdcDeclareWar = 1248;
inline constexpr int kIdcHaloCount = 1217;
inline constexpr int kIdcHaloProgressText = 1218;
inline constexpr int kIdcHaloProgress = 1219;
inline constexpr int kIdcHaloAmount = 1220;
inline constexpr int kIdcHaloPurchase = 1221;
inline constexpr int kIdcHaloPrice = 1229;
inline constexpr int kIdcHaloArea = 1051;
inline constexpr int kIdcLagGraph = 1051;
inline constexpr int kIdcLagTransfers = 1171;
inline constexpr int kIdcLagAllData = 1173;
inline constexpr int kIdcLagSmooth = 1117;
inline constexpr int kIdcLagScale = 1175;
inline constexpr int kIdcLagIncoming = 1176;
inline constexpr int kIdcFunPakList = 1030;
inline constexpr int kIdcDiaryList = 1097;
inline constexpr int kIdcDiaryName = 1102;
inline constexpr int kIdcDiaryAlias = 1103;
inline constexpr int kIdcDiaryEmail = 1104;
inline constexpr int kIdcDiaryLoc = 1105;
inline constexpr int kIdcDiaryStats = 1119;
inline constexpr int kIdcDiaryHome = 1099;
inline constexpr int kIdcDiaryHomeButton = 1108;
inline constexpr int kIdcDiaryComment = 1098;
inline constexpr int kIdcDiaryCommentLabel = 1228;
inline constexpr int kIdcDiaryNotes = 1100;
inline constexpr int kIdcDiaryGuild = 1109;
inline constexpr int kIdcDiaryTitle = 1022;
inline constexpr int kIdcDiaryPicture = 1178;
inline constexpr int kIdcDiaryBioBlock = 1116;
inline constexpr int kIdcDiaryDelete = 1007;
inline constexpr int kIdcDiaryBySerial = 1179;

// The first call also registers the module; later calls just return the same object.
const platform::ResourceModule& CommunityResources();

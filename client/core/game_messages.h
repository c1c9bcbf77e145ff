/*
 * Numbers the private window messages through which the client's parts ask each other for work.
 * They lie above WM_USER (0x400), clear of the system's own messages. The values are distinct and
 * ascending but have gaps, so code must use the names and not count from one to the next. The main
 * frame's message map ties most of them to handlers, and the meaning of wParam and lParam is set
 * by each handler.
 */
#pragma once
// The program's posted user messages: internal calls between the client's parts, most of them to
// the main frame, a few to the main view.

#include <cstdint>

// The frame handles this and kMsgWorldEditorStart2 with the same function.
inline constexpr std::uint32_t kMsgWorldEditorStart = 0x464;
inline constexpr std::uint32_t kMsgObjectEditor = 0x465;
inline constexpr std::uint32_t kMsgLinkEditor = 0x466;
inline constexpr std::uint32_t kMsgOpenMap = 0x467;
inline constexpr std::uint32_t kMsgBackToMap = 0x468;
inline constexpr std::uint32_t kMsgRefillLinks = 0x469;
inline constexpr std::uint32_t kMsgGoToLink = 0x46A;
// This and kMsgViewHelp have no entry in the frame's own map.
inline constexpr std::uint32_t kMsgViewPlayNow = 0x46B;
inline constexpr std::uint32_t kMsgViewHelp = 0x46D;
// After a fatal error the frame posts this to itself with wParam 1, followed by a close.
inline constexpr std::uint32_t kMsgLeave = 0x46E;  // frame: leave the world; view: the "depart" item
inline constexpr std::uint32_t kMsgStartSession = 0x46F;
inline constexpr std::uint32_t kMsgWorldEditorStart2 = 0x470;
inline constexpr std::uint32_t kMsgCloseEditor = 0x471;
inline constexpr std::uint32_t kMsgWorldPageUp = 0x472;
inline constexpr std::uint32_t kMsgWorldPageDown = 0x473;
inline constexpr std::uint32_t kMsgWorldChosen = 0x474;
inline constexpr std::uint32_t kMsgEnterScene = 0x475;
inline constexpr std::uint32_t kMsgLeaveScene = 0x476;
// wParam is the kind of line and lParam the text. For the open and channel kinds the text must
// come from malloc, as the frame frees it.
inline constexpr std::uint32_t kMsgSendChatLine = 0x477;
inline constexpr std::uint32_t kMsgBackToVessaSelection = 0x478;
inline constexpr std::uint32_t kMsgTabEquipment = 0x47C;
inline constexpr std::uint32_t kMsgTabMagic = 0x47D;
inline constexpr std::uint32_t kMsgTabItems = 0x47E;
inline constexpr std::uint32_t kMsgFlee = 0x47F;
inline constexpr std::uint32_t kMsgExitScene = 0x480;
inline constexpr std::uint32_t kMsgNothing = 0x481;
inline constexpr std::uint32_t kMsgCamp = 0x482;
inline constexpr std::uint32_t kMsgShowWebPage = 0x483;
inline constexpr std::uint32_t kMsgTabRoster = 0x484;
inline constexpr std::uint32_t kMsgTabStatus = 0x485;
// The five choices have unrelated handlers in the frame: choose, show the roster, show the picker,
// new vessa and haunt.
inline constexpr std::uint32_t kMsgChoose1 = 0x486;
inline constexpr std::uint32_t kMsgChoose2 = 0x487;
inline constexpr std::uint32_t kMsgChoose3 = 0x488;
inline constexpr std::uint32_t kMsgChoose4 = 0x489;
inline constexpr std::uint32_t kMsgShop = 0x48A;
inline constexpr std::uint32_t kMsgDisincarnate = 0x48B;
inline constexpr std::uint32_t kMsgQuestEditor = 0x48C;
// Not next to kMsgChoose4 (0x489), so a choice number cannot be added to kMsgChoose1 to reach it.
inline constexpr std::uint32_t kMsgChoose5 = 0x48F;
inline constexpr std::uint32_t kMsgCurse = 0x490;
inline constexpr std::uint32_t kMsgBless = 0x491;
inline constexpr std::uint32_t kMsgSelectItem = 0x492;
inline constexpr std::uint32_t kMsgMiniGame = 0x493;
inline constexpr std::uint32_t kMsgPlayerLeft = 0x494;
inline constexpr std::uint32_t kMsgGiveGold = 0x495;
inline constexpr std::uint32_t kMsgDiary = 0x496;
inline constexpr std::uint32_t kMsgWorldSearch = 0x498;
inline constexpr std::uint32_t kMsgAbilityPoints = 0x499;
inline constexpr std::uint32_t kMsgPumpNetwork = 0x49A;
inline constexpr std::uint32_t kMsgElementTraining = 0x49B;
inline constexpr std::uint32_t kMsgHandTraining = 0x49C;
inline constexpr std::uint32_t kMsgReloadArt = 0x4C8;
// lParam carries the datagram's block, which passes to the receiver.
inline constexpr std::uint32_t kMsgReceiveXfer = 0x4CA;
inline constexpr std::uint32_t kMsgHunt = 0x4CB;
inline constexpr std::uint32_t kMsgFormPostResult = 0x4D2;
inline constexpr std::uint32_t kMsgRosterPlayerMenu = 0x4D3;
inline constexpr std::uint32_t kMsgPlayerInfo = 0x4D8;
// wParam is the kind of error, which selects the notice shown.
inline constexpr std::uint32_t kMsgFatalError = 0x4DF;
inline constexpr std::uint32_t kMsgShowBattleLog = 0x4E0;
inline constexpr std::uint32_t kMsgMissions = 0x53C;

#pragma once
// client/resources holds the client's own resource module: its dialog templates and bitmaps.

#include "platform/resources.h"

inline constexpr const char* kClientResourceModuleName = "vessas";

// Dialog templates.
inline constexpr int kMessageBoxDialogId = 164;
inline constexpr int kAmountDialogId = 169;
inline constexpr int kQuestionDialogId = 200;
inline constexpr int kTermsDialogId = 212;
inline constexpr int kPasswordDialogId = 216;

// Bitmaps: strips of 16-pixel images on the mask colour.
inline constexpr int kStatusIconsBitmapId = 166;
inline constexpr int kAnswerIconId = 228;  // icon: an NPC waits for an answer
inline constexpr int kBuddyIconsBitmapId = 185;
inline constexpr int kPartyMarksBitmapId = 144;
inline constexpr int kDiaryMarksBitmapId = 188;
// The skin dialog's 32-pixel drag picture.
inline constexpr int kDragSkinBitmapId = 217;
inline constexpr int kIconStripSide = 16;
inline constexpr platform::Colour kIconMaskColour = platform::Rgb(0, 128, 128);

// Control ids.
inline constexpr int kIdcYes = 1091;
inline constexpr int kIdcNo = 1092;
inline constexpr int kIdcAnswer = 1154;
inline constexpr int kIdcQuestion = 1155;
inline constexpr int kIdcAmount = 1096;
inline constexpr int kIdcAccept = 1180;
inline constexpr int kIdcTermsFrame = 1051;
inline constexpr int kIdcPasswordPrompt = 1186;
inline constexpr int kIdcPasswordLabel1 = 1187;
inline constexpr int kIdcPassword1 = 1188;
inline constexpr int kIdcPassword2 = 1189;
inline constexpr int kIdcPasswordLabel2 = 1087;

// The module, registered on the first call.
const platform::ResourceModule& ClientResources();

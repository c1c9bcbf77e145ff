/*
 * Ties dialog code to its templates by number: one id picks the template, and the others pick
 * controls inside it through calls such as BindControl and GetDlgItem. A number changed here has
 * to change in the template too.
 */
#pragma once
// Template and control ids of the platform's own dialogs.

namespace platform::common_ids {

inline constexpr int kFileDialog = 1536;
inline constexpr int kColourDialog = 1537;
inline constexpr int kFontDialog = 1538;

inline constexpr int kFileFolder = 1088;
inline constexpr int kFileUp = 1089;
inline constexpr int kFileList = 1120;
inline constexpr int kFileName = 1152;
inline constexpr int kFileType = 1136;

inline constexpr int kColourBasic = 720;
inline constexpr int kColourCustom = 721;
inline constexpr int kColourRed = 706;
inline constexpr int kColourGreen = 707;
inline constexpr int kColourBlue = 708;
inline constexpr int kColourSample = 709;
inline constexpr int kColourAdd = 712;

// Ids need to differ only within one dialog, so this one can share 1136 with kFileType.
inline constexpr int kFontFace = 1136;
inline constexpr int kFontSize = 1138;
inline constexpr int kFontBold = 1040;
inline constexpr int kFontItalic = 1041;
inline constexpr int kFontUnderline = 1042;
inline constexpr int kFontSample = 1092;

}  // namespace platform::common_ids

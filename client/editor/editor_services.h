#pragma once
// client/editor holds the world editor and world distribution.
//
// Services of the world editor and world distribution that the frame, the view, the slash commands
// and the world loader call, and the file helpers at the end.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "editor/book_of_colors_dialog.h"
#include "editor/create_world_dialog.h"
#include "editor/film_strip_dialog.h"
#include "editor/form_maker_dialog.h"
#include "editor/link_editor_dialog.h"
#include "editor/object_editor_dialog.h"
#include "editor/property_editor_dialog.h"
#include "editor/quest_editor_dialog.h"
#include "editor/search_worlds_dialog.h"
#include "editor/vessa_admission.h"
#include "editor/world_files.h"
#include "editor/world_version.h"
#include "editor/world_editor_dialog.h"
#include "editor/world_version_dialog.h"

struct Hero;

// Dialog templates of the editor's windows.
inline constexpr int kBookOfColorsTemplate = 184;
inline constexpr int kCreateWorldTemplate = 157;
inline constexpr int kSearchWorldsTemplate = 171;
inline constexpr int kWorldVersionTemplate = 204;
inline constexpr int kPropertyEditorTemplate = 222;
inline constexpr int kWorldEditorTemplate = 130;
inline constexpr int kObjectEditorTemplate = 132;
inline constexpr int kLinkEditorTemplate = 133;
inline constexpr int kQuestEditorTemplate = 150;
inline constexpr int kFilmStripTemplate = 163;
inline constexpr int kQuestEditorSections = 11;
inline constexpr int kPropertyEditorTabs = 3;  // monsters, items, spells

// Flag bits of a vessa that MarkVessaFlags sets.
inline constexpr int kVessaWorldVersionChanged = 2;
inline constexpr int kVessaModder = 4;
inline constexpr int kVessaFlagsWord = 662;



// The link editor once it is made, else null.
CLinkEditorDlg*& TheLinkEditor();
// The world editor hub once it is made, else null.
CWorldEditorDlg*& TheWorldEditor();
// The quest editor's text streams: each moves up to count bytes between the file and the buffer,
// stores how many and returns 0.
int QuestEditorReadCallback(std::FILE* file, char* buffer, long count, long* read);
int QuestEditorWriteCallback(std::FILE* file, char* buffer, long count, long* written);

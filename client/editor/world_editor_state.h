#pragma once
// Editor mode: set while the world editor hub is open for a world (a vessa is never saved then, ids show,
// the monster book lists every monster, and several link and object editor actions happen only in it).

bool IsWorldEditorOpen();
void SetWorldEditorOpen(bool open);

#pragma once
// Whether the world editor is open (a vessa is never saved while it is). Stand-in until the editor
// is built.

// stand-in
bool IsWorldEditorOpen();
void SetWorldEditorOpen(bool open);

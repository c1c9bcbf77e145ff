#pragma once
// Where a dialog's control stands, for a dialog that paints over or inside its controls.

#include "platform/types.h"
#include "platform/window.h"

// The control's rectangle in the dialog's client coordinates, shrunk by inset on every side; empty
// when the dialog has no such control.
platform::Rect ControlArea(const platform::Window& dialog, int id, int inset = 0);

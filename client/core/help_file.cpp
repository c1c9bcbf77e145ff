// stand-in definition of the help file's opening.
#include "core/help_file.h"

void ShowHelpContents(platform::Window*) {}

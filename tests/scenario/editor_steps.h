#pragma once
// Steps of a world author: the game started to play alone, the world list's "Create Your Own
// World", the new-world wizard (a name, a map picture chosen in the file box, Finish) and the
// world editor's hub, whose buttons open each editor.
#include <string>

#include "library_dialog_steps.h"
#include "scenario_clients.h"

namespace scenario {

// The world list's last line.
constexpr char kCreateYourOwnWorld[] = "650 525";

// From the title to the editor's hub over a new world named `name` whose map is `mapPicture`.
inline std::string NewWorldByWizardScript(const std::string& name, const std::string& mapPicture) {
    return UpToChooserScript() + At(kMenuSettleMs, "click \"Play Game\"") +
           WaitInTrace(Screen(kWorldListScreen)) +
           At(kMenuSettleMs, std::string("click ") + kCreateYourOwnWorld) +
           WaitForWindow("Create Your Own World") + At(kMenuSettleMs, "click \"Create New World\"") +
           WaitForWindow("Type the name of your new world.") +
           At(kMenuSettleMs, "text \"" + name + "\"") + At(kMenuSettleMs + 500, "click \"Next >\"") +
           At(kPaintMs, "click \"Browse For Map...\"") + At(kMenuSettleMs, "text \"" + mapPicture + "\"") +
           At(kMenuSettleMs + 500, "key enter") + At(kMenuSettleMs, "click \"Next >\"") +
           At(kPaintMs, "click \"Finish\"") + WaitForWindow("World Editor - " + name);
}

// A hub button, then the window it opens.
inline std::string OpenEditorScript(const std::string& button, const std::string& window) {
    return At(kMenuSettleMs, "click \"" + button + "\"") + WaitForWindow(window);
}

}  // namespace scenario

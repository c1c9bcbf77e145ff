#pragma once
// Steps of a world author: the game started to play alone, the world list's "Create Your Own
// World", the new-world wizard (a name, a map picture chosen in the file box, Finish) and the
// world editor's hub, whose buttons open each editor.
#include <cstring>
#include <string>
#include <vector>

#include "library_dialog_steps.h"
#include "play/map/map_records.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace scenario {

// The world list's last line.
constexpr char kCreateYourOwnWorld[] = "650 525";

// From the title to the editor's hub over a new world named `name` whose map is `mapPicture`.
inline std::string NewWorldByWizardScript(const std::string& name, const std::string& mapPicture) {
    return UpToChooserScript() + At(kMenuSettleMs, "click \"Play Game\"") +
           WaitInTrace(Screen(kWorldListScreen)) +
           At(kMenuSettleMs, std::string("click ") + kCreateYourOwnWorld) +
           WaitForWindow("Create Your Own World") + At(kMenuSettleMs, "click \"Create New World\"") +
           WaitForWindow("Type the name of your new world.") + At(kMenuSettleMs, "text \"" + name + "\"") +
           At(kMenuSettleMs + 500, "click \"Next >\"") + At(kPaintMs, "click \"Browse For Map...\"") +
           At(kMenuSettleMs, "text \"" + mapPicture + "\"") + At(kMenuSettleMs + 500, "key enter") +
           At(kMenuSettleMs, "click \"Next >\"") + At(kPaintMs, "click \"Finish\"") +
           WaitForWindow("World Editor - " + name);
}

// The world the author makes.
constexpr char kWorld[] = "Testland";
// The Book of Options' "no cheats" switched off, so that "/reload" may run.
constexpr char kCheatsAllowed[] = "[Preferences]\noption13=0\n";

// Places on the 800x600 screen, with the link editor where the layout puts it there (its far
// fields within reach): two spots of the map left clear above it, the name and the target number.
constexpr char kMapSpot[] = "330 100";
constexpr char kOtherMapSpot[] = "430 200";
constexpr char kNameBox[] = "480 338";
constexpr char kTargetNumberBox[] = "440 313";
constexpr char kKindList[] = "318 313";
constexpr char kMonsterGroupList[] = "400 417";
// The chat line, beside the editor's column once the link editor is closed.
constexpr char kEditorChatLine[] = "400 497";

// The map picture the wizard is given: the bundled world's own.
inline std::string ValeMapPicture() {
    return test_support::GameDir() + "/worlds/evergreen/maps/vale.jpg";
}

// A drop-down list opened by a click, then the entry below the shown one taken.
inline std::string NextEntryOf(int at, const char* list) {
    return At(at, std::string("click ") + list) + At(at + 400, "key down") + At(at + 700, "key enter");
}

// The links file of a map as the editor saved it.
inline std::vector<MapLink> ReadLinks(const std::string& file) {
    const std::string bytes = test_support::ReadWholeFile(file);
    std::vector<MapLink> links(bytes.size() / sizeof(MapLink));
    if (!links.empty()) std::memcpy(links.data(), bytes.data(), links.size() * sizeof(MapLink));
    return links;
}

// A hub button, then the window it opens.
inline std::string OpenEditorScript(const std::string& button, const std::string& window) {
    return At(kMenuSettleMs, "click \"" + button + "\"") + WaitForWindow(window);
}

// A new world made by the wizard, its property editor opened on monsters.txt.
inline std::string MonstersInThePropertyEditorScript() {
    return NewWorldByWizardScript(kWorld, ValeMapPicture()) +
           OpenEditorScript("Props", "Generic Property Editor Thingy") + WaitForWindow("File: monsters.txt");
}

}  // namespace scenario

// The sample world "proving"'s binary files: its pictures, sprites, sounds and music are evergreen's,
// copied once evergreen's generators have run (this one sorts after them); its two maps borrow the
// vale's and the Thornring's pictures and terrain and keep their links where those maps have theirs,
// so every link lies on open ground.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "generator_registry.h"
#include "link_plan.h"
#include "play/map/map_records.h"

namespace {

namespace fs = std::filesystem;

// The world folder's text files are content of their own; only the rest is borrowed.
bool IsText(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".txt" || ext == ".ini" || ext == ".html";
}

bool CopyBorrowed(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    // A folder evergreen holds only text in (its art's readme) may not be copied in yet: the
    // generators and the text copy run side by side, and nothing would be borrowed from it anyway.
    if (!fs::exists(from)) return true;
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        if (!entry.is_regular_file() || IsText(entry.path())) continue;
        fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
        if (ec) return false;
    }
    return !ec;
}

struct LinkPlan {
    int slot;  // where the borrowed map has a link: its position is taken
    int image, kind, target, group, theme;
    const char* camp;
    const char* name;
    const char* music;
    int targetMap, weather, fx, token, campStyle;
};

bool MakeLinks(const std::string& borrowed, const std::string& path, std::initializer_list<LinkPlan> plans) {
    std::vector<MapLink> source(kMapLinks), links(kMapLinks);
    if (LoadMapLinks(borrowed, source) != kMapLinks) return false;
    int i = 0;
    for (const LinkPlan& p : plans) {
        const MapLink& at = source[std::size_t(p.slot)];
        MapLink& l = links[std::size_t(i++)];
        content::FillLinkFromPlan(l, p);
        l.x = at.x;
        l.y = at.y;
    }
    return SaveMapLinks(path, links) == kMapLinks;
}

bool CopyMap(const fs::path& from, const char* fromRoot, const fs::path& to, const char* toRoot) {
    std::error_code ec;
    for (const char* ext : {".jpg", ".ter", ".mon"}) {
        fs::copy_file(from / (std::string(fromRoot) + ext), to / (std::string(toRoot) + ext),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) return false;
    }
    return true;
}

bool MakeProvingGround(const std::string& gameDir) {
    const fs::path evergreen = fs::path(gameDir) / "worlds" / "evergreen";
    const fs::path proving = fs::path(gameDir) / "worlds" / "proving";
    for (const char* folder : {"art", "monsters", "sfx", "MIDI", "scenes", "maps"})
        if (!CopyBorrowed(evergreen / folder, proving / folder)) return false;
    const fs::path maps = proving / "maps";
    for (const char* root : {"vale", "deepwood", "mire", "arena", "practice", "barrows"})
        for (const char* ext : {".jpg", ".ter", ".mon", ".obl"}) fs::remove(maps / (std::string(root) + ext));
    if (!CopyMap(evergreen / "maps", "vale", maps, "yard") ||
        !CopyMap(evergreen / "maps", "arena", maps, "annex"))
        return false;
    const std::string vale = (evergreen / "maps" / "vale.obl").string();
    const std::string arena = (evergreen / "maps" / "arena.obl").string();
    // Every kind of link: to nowhere, to a scene, to a link of another map (one behind a token),
    // a return, a shared scene guarded by its monsters; weather, effects, music and camp styles.
    // On the annex the open ground round the way back reaches the Training Yard's place and the
    // stair's; its place at the top lies behind woods, which suits a link to nowhere. The
    // way back is safe ground (a vessa arriving there can walk on), the stair's the placed monsters'.
    return MakeLinks(vale, (maps / "yard.obl").string(),
                     {
                         {0, 0, kLinkToNowhere, 0, 1, 1, "", "Proving Gate", "", 0, 0, 0, 0, 0},
                         {1, 6, kLinkToScene, 5, 1, 1, "glade", "The Pet Pen", "", 0, 0, 0, 0, 1},
                         {2, 2, kLinkToLink, 0, 1, 2, "", "Path to the Annex", "#nochange", 1, 0, 0, 0, 2},
                         {3, 3, kLinkToLink, 2, 1, 3, "", "Marsh Stair", "", 1, 2, 2, 21, 2},
                         {4, 4, kLinkToScene, 1, 1, 1, "glade", "The Script Hall", "", 0, 0, 0, 0, 0},
                         {5, 11, kLinkToSharedScene, 4, -4, 1, "antlerhall", "The Sparring Fire", "#silence",
                          0, 1, 1, 0, 3},
                         {6, 8, kLinkToScene, 2, 1, 1, "", "The Item Stalls", "", 0, 0, 0, 0, 0},
                         {7, 9, kLinkToScene, 3, 1, 1, "", "The Event Hall", "", 0, 0, 0, 0, 0},
                         {8, 15, kLinkToScene, 7, 1, 1, "", "The Waiting Room", "", 0, 0, 0, 0, 0},
                     }) &&
           MakeLinks(arena, (maps / "annex.obl").string(),
                     {
                         {0, 11, kLinkReturn, 0, 1, 2, "", "Path back to the Yard", "", 0, 0, 0, 0, 0},
                         {2, 5, kLinkToScene, 6, 1, 2, "glade", "The Training Yard", "", 1, 0, 0, 0, 1},
                         {1, 13, kLinkToNowhere, 0, 5, 2, "", "Marsh Landing", "", 1, 7, 2, 0, 2},
                         {3, 14, kLinkToLink, 4, 0, 2, "", "Stair to the Script Hall", "", 0, 0, 0, 0, 0},
                     });
}

}  // namespace

MORVANE_GENERATOR("world proving ground", MakeProvingGround);

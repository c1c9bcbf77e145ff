/*
 * Programs that share a display use numbered lock files in one folder to keep their windows apart.
 * Join takes a slot by locking its file, Record writes this window's rectangle into it, and Others
 * reads the rectangles of slots that are locked by someone else. FreeSpot then steps a wanted
 * corner past those. A slot must be held first: without one, Others finds nothing and Record
 * writes nothing.
 */
#include "platform/screen_places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace platform {

namespace {

constexpr int kSlots = 64;
// A corner this close to another's is over it, as far as a player can tell them apart.
constexpr int kStep = 32;

bool NearCorner(const Rect& other, Point p) {
    return std::abs(other.left - p.x) < kStep && std::abs(other.top - p.y) < kStep;
}

// The folder, this user's alone: another's could be read or filled by them.
bool MakePrivateFolder(const std::string& folder) {
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    // lstat does not follow a symbolic link, so a link put at this path fails the folder test.
    // mkdir's result is not needed: a folder that was there already goes through the same tests.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

}  // namespace

ScreenPlaces::ScreenPlaces(std::string folder) : folder_(std::move(folder)) {}

std::string ScreenPlaces::SlotPath(int slot) const {
    return folder_ + "/" + std::to_string(slot) + ".place";
}

bool ScreenPlaces::Join() {
    if (slot_.Held()) return true;
    if (folder_.empty() || !MakePrivateFolder(folder_)) return false;
    for (int i = 0; i < kSlots; ++i) {
        if (!slot_.TryLock(SlotPath(i))) continue;
        slotNumber_ = i;
        std::ofstream(SlotPath(i), std::ios::trunc);  // an ended program's place is not ours
        recorded_ = {};
        return true;
    }
    return false;
}

std::vector<Rect> ScreenPlaces::Others() const {
    std::vector<Rect> found;
    if (!slot_.Held()) return found;
    for (int i = 0; i < kSlots; ++i) {
        if (i == slotNumber_) continue;
        if (::access(SlotPath(i).c_str(), F_OK) != 0) continue;  // never taken
        FileLock probe;
        if (probe.TryLock(SlotPath(i))) continue;  // nobody holds it: that program has ended
        std::ifstream in(SlotPath(i));
        Rect r;
        // A slot whose holder has not recorded a place yet is an empty file; reading it fails and
        // it is left out.
        if (in >> r.left >> r.top >> r.right >> r.bottom && r.right > r.left && r.bottom > r.top)
            found.push_back(r);
    }
    return found;
}

Point ScreenPlaces::FreeSpot(Point wanted, Size size, const Rect& screen) const {
    const std::vector<Rect> others = Others();
    Point p = wanted;
    int restarts = 0;
    // With others at (100, 100) and (132, 132), a wanted (100, 100) moves on to (164, 164). Past
    // the right or bottom edge the search restarts at the top, 32 further right each time.
    for (int tries = 0; tries < kSlots * 2; ++tries) {
        const bool taken =
            std::any_of(others.begin(), others.end(), [&](const Rect& o) { return NearCorner(o, p); });
        if (!taken) return p;
        p = Point{p.x + kStep, p.y + kStep};
        if (p.x + size.cx > screen.right || p.y + size.cy > screen.bottom) {
            ++restarts;
            p = Point{screen.left + restarts * kStep, screen.top};
            if (p.x + size.cx > screen.right) break;
        }
    }
    return wanted;  // no room for one more: over another rather than off the screen
}

void ScreenPlaces::Record(const Rect& r) {
    if (!slot_.Held() || r == recorded_) return;
    std::ofstream out(SlotPath(slotNumber_), std::ios::trunc);
    out << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom << '\n';
    if (out) recorded_ = r;
}

std::string ScreenPlacesFolder(std::string_view display) {
    std::string name;
    for (char c : display)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ? c : '_';
    // Join refuses an empty folder name, so no display name means no shared places.
    if (name.empty()) return {};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && *runtime == '/' ? std::string(runtime) + "/window-places"
                                                  : "/tmp/window-places-" + std::to_string(::getuid());
    if (!MakePrivateFolder(base)) return {};
    return base + "/" + name;
}

}  // namespace platform

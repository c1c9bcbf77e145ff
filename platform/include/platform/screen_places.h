#pragma once
// Where the main windows of the other programs on this display stand, so that a new one does not
// open exactly over one of them (a display centres every window it is left to place). Each program
// holds a numbered slot file under a lock for its life and writes its window's place into it; a slot
// whose lock nobody holds belongs to a program that has ended.

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_lock.h"
#include "platform/types.h"

namespace platform {

class ScreenPlaces {
public:
    // folder: a native folder of this user's, made when missing.
    explicit ScreenPlaces(std::string folder);

    // Takes a free slot; false when none can be had (then nothing is written or avoided).
    bool Join();
    bool Joined() const { return slot_.Held(); }
    // The windows of the other live programs.
    std::vector<Rect> Others() const;
    // wanted, moved on down and right in steps until no other window's corner stands within a step
    // of it, kept inside screen (starting again at its top left when the steps run off it).
    Point FreeSpot(Point wanted, Size size, const Rect& screen) const;
    // This program's window stands there now.
    void Record(const Rect& r);

private:
    std::string SlotPath(int slot) const;

    std::string folder_;
    FileLock slot_;
    int slotNumber_ = -1;
    Rect recorded_{};
};

// The folder of the display's places: in the user's runtime folder, or a private one in /tmp.
std::string ScreenPlacesFolder(std::string_view display);

}  // namespace platform

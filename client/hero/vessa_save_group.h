#pragma once
// Writes the files of one vessa as a group: all of them reach temporaries beside their targets
// first, and the targets are replaced only when every temporary is complete, the last added file
// (the ".her") last. A failure at any point leaves the previous files as they were, so the save
// counters of the group never disagree.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class VessaSaveGroup {
public:
    // Files are replaced in the order added.
    void Add(std::string windowsPath, std::string bytes);
    // True when every file was replaced; false with the old files kept. A target that is read-only
    // fails the group.
    bool Commit();
    // Puts a group back in order after the program stopped inside a commit: a group whose last
    // temporary is complete (lastIsComplete judges its bytes) is finished, any other loses its
    // temporaries. Paths in the order they were added.
    static void Recover(const std::vector<std::string>& paths,
                        const std::function<bool(const std::string&)>& lastIsComplete);

private:
    struct Entry {
        std::string path;
        std::string bytes;
    };
    std::vector<Entry> entries_;
};

// Where a fault can be injected: writing a file's temporary, or moving it into place.
enum class SaveStep { kWriteTemporary, kReplace };
// Tests make a step fail by returning false for it; an empty hook removes the seam.
using SaveFaultHook = std::function<bool(SaveStep step, std::string_view targetPath)>;
void SetSaveFaultHook(SaveFaultHook hook);

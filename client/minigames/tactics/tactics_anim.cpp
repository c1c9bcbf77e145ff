// The animation ring's storage and queueing.
#include "minigames/tactics/tactics_anim.h"

#include <cstdio>

#include "core/debug_log.h"
#include "world/quest_parse_util.h"

// Keeps one ring of animation records for the whole client, made on first use and never freed.
// Queueing logs the request, fills the record at head and then advances head; a reset moves both
// indexes to 0 and leaves the old records in place.
AnimationRing& TheAnimationRing() {
    static auto* ring = new AnimationRing();
    return *ring;
}

void QueueAnimation(std::uint32_t handle, std::uint32_t arg1, std::uint32_t arg2, std::string_view text1,
                    std::string_view text2) {
    AnimationRing& r = TheAnimationRing();
    char line[120];
    std::snprintf(line, sizeof line, "Queued Anim hndl: %08X arg1: %08X arg2:%08X", unsigned(handle),
                  unsigned(arg1), unsigned(arg2));
    PrintToLog(line);
    // One record stays unused so that full differs from empty: 63 can wait.
    if (r.Full()) return;
    TacticsAnimation& a = r.records[r.head];
    a.handle = handle;
    a.arg1 = arg1;
    a.arg2 = arg2;
    // The copies supply the ending zero that a string_view may lack.
    std::string t1(text1.substr(0, kAnimationTextSize - 1)), t2(text2.substr(0, kAnimationTextSize - 1));
    CopyQuestField(a.text1, t1.c_str());
    CopyQuestField(a.text2, t2.c_str());
    r.head = (r.head + 1) % kAnimationRingSize;
}

void ResetTacticsAnimations() {
    AnimationRing& r = TheAnimationRing();
    r.head = r.tail = 0;
}

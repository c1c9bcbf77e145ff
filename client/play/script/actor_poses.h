#pragma once
// Script poses of scene actors: the rest pose with its two alternates, and the idle animation that
// steps between them while a non-fighting actor is drawn.

#include <cstdint>
#include <string_view>

struct Actor;

inline constexpr std::uint32_t kIdlePoseUnitMs = 200;
inline constexpr int kIdleWaitSpread = 15;

struct ActorIdlePose {
    int rest = 0;
    int b = 0;
    int c = 0;
    std::uint32_t clock = 0;
    int state = 0;  // 0 none, 1 resting, 2 showing b, 3 showing c
    int wait = 0;
};

// Clamps each pose to 0..255; the actor rests in a, with alternates b and c (a when not above 0).
void SetActorPose(Actor& actor, int a, int b, int c, std::string_view text);
// One idle step at now; returns the pose to show.
int StepActorIdlePose(Actor& actor, std::uint32_t now);
ActorIdlePose& IdlePoseOf(const Actor& actor);
// The scene's sounds: mode 1 loops, 2 stops the ambient sounds, others play once.
void PlaySceneSound(std::string_view name, int mode);

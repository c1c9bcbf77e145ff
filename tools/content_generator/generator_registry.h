#pragma once
// The content generator is one program made of independent generators, one per kind of content
// (screens, world art, sounds, ...). Each registers itself with MORVANE_GENERATOR in its own file.

#include <string>
#include <vector>

namespace content {

// Writes its files under the game folder; returns false (after printing why) on failure.
using GeneratorFunction = bool (*)(const std::string& gameDir);

struct Generator {
    const char* name;
    GeneratorFunction run;
};

std::vector<Generator>& Generators();

struct GeneratorRegistration {
    GeneratorRegistration(const char* name, GeneratorFunction run) { Generators().push_back({name, run}); }
};

}  // namespace content

#define MORVANE_GENERATOR(name, function) \
    static const content::GeneratorRegistration kRegistration_##function(name, function)

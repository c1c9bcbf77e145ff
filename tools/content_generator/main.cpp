// content_generator <game folder>: makes the game folder's pictures, sounds and music. Our own
// artwork, made from code so that no binary file lives in the repository.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "generator_registry.h"
#include "world_version_stamp.h"

namespace content {

std::vector<Generator>& Generators() {
    static std::vector<Generator> all;
    return all;
}

}  // namespace content

int main(int argc, char** argv) {
    // A world's version record is stamped apart, once its copied text files are in place too.
    if (argc == 4 && std::strcmp(argv[1], "--world-version") == 0)
        return content::StampWorldVersion(argv[2], argv[3]) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: content_generator <game folder>\n"
                     "       content_generator --world-version <game folder> <world>\n");
        return 2;
    }
    auto& generators = content::Generators();
    // Registration order depends on the link; run in name order so output is repeatable.
    std::sort(generators.begin(), generators.end(),
              [](const content::Generator& a, const content::Generator& b) {
                  return std::strcmp(a.name, b.name) < 0;
              });
    int failed = 0;
    for (const auto& g : generators) {
        if (!g.run(argv[1])) {
            std::fprintf(stderr, "content_generator: %s failed\n", g.name);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

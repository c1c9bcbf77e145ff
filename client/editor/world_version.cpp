// Stand-in until world versioning is built.
#include "editor/world_version.h"

namespace {
int& Build() {
    static int build = 0;
    return build;
}
}  // namespace

int GetWorldVersionBuild() {
    return Build();
}
void SetWorldVersionBuild(int build) {
    Build() = build;
}

#pragma once
// The world's version record ("world.ver").
// Stand-in until world versioning is built: only the program build number field.

// The program build number recorded in the world's version file; 0 when none was read.
int GetWorldVersionBuild();
// Set by the version file reader.
void SetWorldVersionBuild(int build);

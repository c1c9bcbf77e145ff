#pragma once
// Saving and loading a vessa: its ".her" record together with the pet pen and the portfolio beside
// it, the play-time stamp, and the small file helpers that the other vessa files share.

#include <cstdint>
#include <string_view>

struct Hero;

// 1 when the vessa's files were written; 0 when nothing was written. A file-system failure keeps the
// previous files, posts the fatal-error message and refuses every later save of this run.
int SaveHeroFile(std::string_view worldName, Hero& hero);
// Saves slot 0 for the loaded world; -1 when there is nothing to save.
int SaveCurrentHero();
// 1 when the record was read and verified. Otherwise 0, with the record reset to an empty vessa of
// the same player (state and serial kept).
int LoadHeroFile(std::string_view worldName, std::string_view vessaName, Hero* hero);
// 1 when the saved record was read and verified into *hero; touches nothing else (no skin, pets,
// portfolio, spells or play time), so another vessa's record can be checked while one is loaded.
int ReadHeroRecord(std::string_view worldName, std::string_view vessaName, Hero* hero);

// Adds the whole seconds played since the stamp to the record; the remainder stays on the stamp.
void AddPlayedSeconds(Hero& hero);
// The record's seconds with those played since the stamp; the stamp stays where it is.
std::int32_t PlayedSecondsSoFar(const Hero& hero);
void RestartPlayTimeStamp();

// Set by a good load (and by making a new vessa); a record that did not come from a good file is
// never saved over one that did.
bool IsVessaLoaded();
void SetVessaLoaded(bool loaded);
// True after a save failed: the program is ending and writes nothing more.
bool IsVessaSavingDisabled();
// For tests: a new run.
void ResetVessaFileState();

// 1 when the file exists and cannot be opened for reading and writing.
int IsFileReadOnly(std::string_view windowsPath);
// Reads and writes back every byte unchanged; returns 1.
int TouchBytes(void* buffer, int length);
int GetCookieFailures(const Hero* hero);
// 1 when the loaded world is the template world "evergreen".
int IsEvergreenWorld();

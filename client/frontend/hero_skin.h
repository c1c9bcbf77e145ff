#pragma once
// A vessa's skin sheet. Stand-in until the skin loader is built: no picture is loaded, and freeing
// only clears the record's handles.

struct Hero;

// stand-in: loads the skin sheet the record names; returns non-zero when one is loaded.
int LoadHeroSkin(Hero& hero);
// stand-in: releases the record's skin sheet; returns 0.
int FreeHeroSkin(Hero& hero);

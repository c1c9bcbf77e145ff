#pragma once
// The per-tick steps of the community's pop-up windows that the view runs every tick, and the party
// window's list. Stand-ins until those windows are built: each step does nothing.

// stand-in: samples the lag-o-meter's counters.
void SampleLagCounters();
// stand-in: the vessa diary's step.
void VessaDiaryTick();
// stand-in: the Book of Gaiea's step.
void BookOfGaieaTick();
// stand-in: rebuilds the party window's list.
void RebuildPartyList();

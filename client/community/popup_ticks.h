#pragma once
// The per-tick steps of the community's pop-up windows that the view runs every tick, and the party
// window's list. The diary's and the globe's steps stand in until those windows are built.

// Samples the lag-o-meter's counters (community/lag_meter.h).
void SampleLagCounters();
// stand-in: the vessa diary's step.
void VessaDiaryTick();
// stand-in: the Book of Gaiea's step.
void BookOfGaieaTick();
// Rebuilds the party window's list (community/party_window.cpp).
void RebuildPartyList();

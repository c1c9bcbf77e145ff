#pragma once
// The per-tick steps of the community's pop-up windows that the view runs every tick, and the party
// window's list.

// Samples the lag-o-meter's counters (community/lag_meter.h).
void SampleLagCounters();
// The vessa diary's step (community/vessa_diary_dlg.cpp).
void VessaDiaryTick();
// The Book of Gaiea's step (community/book_of_gaiea.cpp).
void BookOfGaieaTick();
// Rebuilds the party window's list (community/party_window.cpp).
void RebuildPartyList();

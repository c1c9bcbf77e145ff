#pragma once
// The guild code's pending results, uploaded before the local vessa is saved. Stand-in until the
// guild script is built: nothing is pending.

// stand-in
void UploadGuildResults();

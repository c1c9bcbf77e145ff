#include "session/guild_results.h"

// stand-in
void UploadGuildResults() {}

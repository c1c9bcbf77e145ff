#include "community/guild_results.h"

// stand-in
void UploadGuildResults() {}

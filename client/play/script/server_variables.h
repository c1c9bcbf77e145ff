#pragma once
// The script's shared server variables: the reply record the session hands over and its matching
// against the request the script waits on.

#include <cstddef>

#include "qfnet_exports.h"

// The library's reply: world at byte 8, category at 108, key at 208, value at 308.
struct ServerVariableReply : VariableReply {};
static_assert(offsetof(VariableReply, file) == 8 && offsetof(VariableReply, category) == 108 &&
              offsetof(VariableReply, name) == 208 && offsetof(VariableReply, value) == 308);

void OnServerVariableReply(const ServerVariableReply& reply);
// True while a GET_SERVER_VAR waits for its reply.
bool ServerVariablePending();

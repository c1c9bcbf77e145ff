// Stand-in until the server rules are built.
#include "session/server_rules.h"

PkRules& ServerPkRules() {
    static PkRules rules;
    return rules;
}

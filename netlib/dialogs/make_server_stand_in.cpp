// stand-in for the make-server dialog until the network dialogs land: launches nothing.
#include "dialogs/make_server.h"

namespace qfnet {

int RunMakeServerDialog(platform::Window*) {
    return 2;
}

}  // namespace qfnet

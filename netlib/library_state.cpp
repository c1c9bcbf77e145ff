/*
 * Hands out the one shared LibraryState, built on first use.
 */
#include "library_state.h"

namespace qfnet {

LibraryState& Lib() {
    static LibraryState state;
    return state;
}

}  // namespace qfnet

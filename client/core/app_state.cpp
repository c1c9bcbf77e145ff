/*
 * Holds the one AppState, built on the first App() call.
 */
#include "core/app_state.h"

AppState& App() {
    static AppState state;
    return state;
}

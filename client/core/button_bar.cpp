// stand-in definitions of the button bar.
#include "core/button_bar.h"

int& ButtonBarTabValue() {
    static int tab = 0;
    return tab;
}

// vessas: the game client. The application object runs everything.
#include "core/vessas_app.h"

int main(int argc, char** argv) {
    CVessasApp app;
    return app.Main(argc, argv);
}

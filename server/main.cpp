// kep: the game server and master server.
#include "kep_app.h"

int main(int argc, char** argv) {
    kep::CKepServerApp app;
    return app.Main(argc, argv);
}

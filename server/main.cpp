// kep: the game server and master server.
#include <cstdio>

int main() {
    std::puts("kep: the server is not built yet");
    return 0;
}

// vessas: the game client. The application object takes over from here.
#include <cstdio>

int main() {
    std::puts("vessas: the client is not built yet");
    return 0;
}

// Tintora: windowed play and the headless runner. The runner arrives with the engine.
#include <cstdio>

int main() {
    std::puts("Tintora");
    return 0;
}

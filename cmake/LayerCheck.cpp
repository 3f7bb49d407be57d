// The program each layer of the game is linked into whole (src/CMakeLists.txt): it runs nothing;
// its link fails when the layer calls a function that only a layer above it defines.
int main() {
    return 0;
}

/* A DLL that stands beside the test program, where a planted DLL would stand
   beside the installer. */
__declspec(dllexport) int plantedMarker(void) {
    return 42;
}

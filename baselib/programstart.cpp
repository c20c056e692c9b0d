// The entry point of the installer and the uninstaller, in place of the
// compiler's start-up code (see ov_own_start in cmake/Product.cmake). The C
// library is the system's msvcrt.dll, which sets itself up when it loads;
// what the compiler's start-up adds beyond that serves what these programs
// do not use (argv, thread-local data, relocations of imported data, a
// handler that turns exceptions into signals), and takes some 8 KB.
#include <windows.h>
#include <stdlib.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;

// The static constructors, as the linker lists them: a -1, the functions,
// a null. They run last to first, as the compiler's start-up runs them. (A
// static object with a destructor does not link here: nothing provides
// atexit, which its destructor would be registered with.)
extern "C" void (*__CTOR_LIST__[])();

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int);

extern "C" void programStart() {
    int count = 0;
    while (__CTOR_LIST__[count + 1]) {
        count++;
    }
    for (int i = count; i >= 1; i--) {
        __CTOR_LIST__[i]();
    }
    // exit, not ExitProcess: the C library flushes its streams.
    exit(WinMain(reinterpret_cast<HINSTANCE>(&__ImageBase), nullptr, nullptr, SW_SHOWDEFAULT));
}

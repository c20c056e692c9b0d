// The viewer as the installer carries it for now: it starts and ends cleanly.
#include <windows.h>

// The version stamp that the installer reads. "used" keeps it in the image
// although nothing here reads it.
__attribute__((used)) static const char versionStamp[] =
    "$version:vernum=1.5.8,name=oview,title=Orvel View,info=-,os=windows-any,type=Pro Demo,fix=3,date=Feb 11 2014$";

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return 0;
}

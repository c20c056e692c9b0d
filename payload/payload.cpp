/*
 * Gives out the address and size of each program linked into the image; nothing is copied, so
 * callers must not free it.
 */
#include "payload.h"

// Defined in the generated store.S.
extern "C" const unsigned char ovViewerBytes[];
extern "C" const int ovViewerSize;
extern "C" const unsigned char ovUninstallerBytes[];
extern "C" const int ovUninstallerSize;

const unsigned char* viewerPayload(int* size) {
    *size = ovViewerSize;
    return ovViewerBytes;
}

const unsigned char* uninstallerPayload(int* size) {
    *size = ovUninstallerSize;
    return ovUninstallerBytes;
}

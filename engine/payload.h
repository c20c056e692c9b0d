// The two programs that the installer carries in its own image, handed out
// in place: nothing is copied, nothing is read from disk.
#pragma once

struct Payload {
    const unsigned char* bytes;
    int size;
};

const unsigned char* viewerPayload(int* size);
const unsigned char* uninstallerPayload(int* size);

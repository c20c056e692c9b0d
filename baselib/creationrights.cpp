#include "creationrights.h"

#include <sddl.h>

#include "oscalls.h"

CreationRights::CreationRights(const char* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (os.convertSecurityDescriptor(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
        attributes.lpSecurityDescriptor = descriptor;
    }
}

CreationRights::~CreationRights() {
    LocalFree(attributes.lpSecurityDescriptor);
}

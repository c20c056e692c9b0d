// The access list a new object gets in its creation call (a folder, a file,
// a mutex, a namespace), from the text of a security descriptor: an object
// that an elevated run makes is never open to others in between, as one
// whose list is set afterwards would be.
#pragma once

#include <windows.h>

// Security attributes for one creation call, not inherited; ready() is false
// when the text could not be converted, and then no call should be made.
struct CreationRights {
    SECURITY_ATTRIBUTES attributes = {sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    explicit CreationRights(const char* sddl);
    ~CreationRights();
    bool ready() const { return attributes.lpSecurityDescriptor != nullptr; }
    CreationRights(const CreationRights&) = delete;
    CreationRights& operator=(const CreationRights&) = delete;
};

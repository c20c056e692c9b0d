#include "protection.h"

#include <windows.h>
#include <sddl.h>
#include <string.h>

#include "installtool.h"
#include "oscalls.h"
#include "pathsize.h"
#include "pathutil.h"
#include "results.h"

const char kNewFolderAccess[] =
    "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x1200af;;;BU)(A;OICIIO;0x1200a9;;;BU)(A;OICIIO;FA;;;CO)";
const char kProgramAccess[] = "D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)";

int setAccessList(const char* path, const char* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!os.convertSecurityDescriptor(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
        return kResultFailed;
    }
    // "P" in the text marks the list protected: nothing is inherited any more.
    BOOL set = os.setFileSecurity(path, DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    return set ? kResultOk : kResultFailed;
}

bool inProgramFiles(const char* folder) {
    char programFiles[MAX_PATH];
    installTool.getProgramFilesDir(programFiles, (int)sizeof programFiles);
    stripTrailingBackslashes(programFiles);
    size_t length = strlen(programFiles);
    return length > 0 && _strnicmp(folder, programFiles, length) == 0 &&
           (folder[length] == '\0' || folder[length] == '\\');
}

static bool isSelfOrParent(const char* folder, const char* target) {
    size_t length = strlen(folder);
    return length > 0 && strncmp(folder, target, length) == 0 && (target[length] == '\0' || target[length] == '\\');
}

const char* outermostNewFolder(const char* notedByProbe, const char* foundNow, const char* target) {
    bool noted = isSelfOrParent(notedByProbe, target);
    bool found = isSelfOrParent(foundNow, target);
    if (noted && (!found || strlen(notedByProbe) < strlen(foundNow))) {
        return notedByProbe;
    }
    return found ? foundNow : "";
}

void protectNewFolders(const char* firstNew, const char* target) {
    size_t start = strlen(firstNew);
    if (start == 0) {
        return;
    }
    setAccessList(firstNew, kNewFolderAccess);
    char folder[kPathSize];
    // Letter by letter: the second byte of a two-byte letter may be 0x5C.
    bool afterName = false;
    for (const char* p = target + start;; p = nextLetter(p)) {
        size_t length = (size_t)(p - target);
        if ((*p == '\\' || *p == '\0') && afterName && length < sizeof folder) {
            memcpy(folder, target, length);
            folder[length] = '\0';
            setAccessList(folder, kNewFolderAccess);
        }
        if (*p == '\0') {
            break;
        }
        afterName = *p != '\\';
    }
}

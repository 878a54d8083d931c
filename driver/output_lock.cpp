#include "driver/output_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

#include "driver/console.h"
#include "text/escape.h"

namespace rijndael {

void lockOutputDirectory(int directory, const std::string& shownName) {
    const std::string shown = shownName.empty() ? "." : escapedText(shownName);
    // A description of its own rather than the caller's descriptor, so the
    // lock stays however long the caller keeps that one; "." relative to the
    // descriptor is the same directory, whatever has been renamed since.
    // The descriptor is never closed: the lock ends with the process.
    const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int result = fd < 0 ? -1 : 0;
    if (fd >= 0) {
        do {
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
    }
    if (result == 0) {
        return;
    }
    if (errno == EWOULDBLOCK) {
        fatalMessage(("Another run is writing reports in " + shown).c_str());
    }
    fatalMessage(("Cannot lock output directory " + shown + ": " + std::strerror(errno)).c_str());
}

}  // namespace rijndael

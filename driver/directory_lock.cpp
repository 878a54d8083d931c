#include "driver/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace rijndael {

DirectoryLock lockDirectory(int directory) {
    // A description of its own rather than the caller's descriptor, so the
    // lock stays however long the caller keeps that one; "." relative to the
    // descriptor is the same directory, whatever has been renamed since.
    // The descriptor is never closed: the lock ends with the process.
    const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return DirectoryLock::Failed;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        return DirectoryLock::Taken;
    }
    const bool held = errno == EWOULDBLOCK;
    const int error = errno;
    ::close(fd);
    errno = error;
    return held ? DirectoryLock::HeldByAnother : DirectoryLock::Failed;
}

}  // namespace rijndael

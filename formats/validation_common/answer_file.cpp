/*
 * Takes one file through create, write, flush, close and rename, in that order. A failing step
 * returns a message built from errno, and once the temporary file exists a failure also removes
 * it.
 */
#include "formats/validation_common/answer_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace rijndael::validation {

std::string writeWholeFile(const std::string& path, std::string_view bytes) {
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return "cannot create " + temporary + ": " + std::strerror(errno);
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fflush hands stdio's buffer to the kernel and fsync pushes it to disk, so fflush comes first
    // and both precede the rename.
    const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        std::remove(temporary.c_str());
        return "cannot write " + temporary + ": " + std::strerror(error != 0 ? error : EIO);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Saved first because remove may overwrite errno.
        const int renameError = errno;
        std::remove(temporary.c_str());
        return "cannot rename " + temporary + " to " + path + ": " + std::strerror(renameError);
    }
    return "";
}

}  // namespace rijndael::validation

#include "formats/json/document_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace rijndael {

namespace {

// `what` is "create", "write" or "rename": "Cannot write JSON file ecb_vk.json: <reason>".
bool fail(std::string& message, const char* what, const char* kind, const std::string& name, int error) {
    message = std::string("Cannot ") + what + " " + kind + " " + name + ": " + std::strerror(error);
    return false;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& dir, const std::string& name, std::string_view text,
                         std::string& message, const char* kind) {
    const std::filesystem::path base(dir);
    const std::string finalPath = (base / name).string();
    const std::string tempPath = (base / (name + "." + std::to_string(::getpid()) + ".tmp")).string();

    // O_EXCL: never write through a link or into a file someone else holds
    // open. A leftover of an earlier process with the same id is ours to drop.
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int fd = ::open(tempPath.c_str(), flags, 0666);
    if (fd < 0 && errno == EEXIST && ::unlink(tempPath.c_str()) == 0) {
        fd = ::open(tempPath.c_str(), flags, 0666);
    }
    if (fd < 0) {
        return fail(message, "create", kind, name, errno);
    }

    // The data must be on the disk before the rename makes it visible, or a
    // crash could leave a complete-looking name over an empty file.
    const char* what = nullptr;
    if (!writeAll(fd, text) || ::fsync(fd) != 0) {
        what = "write";
    }
    int error = what ? errno : 0;
    if (::close(fd) != 0 && !what) {
        what = "write";
        error = errno;
    }
    if (!what && std::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
        what = "rename";
        error = errno;
    }
    if (what) {
        ::unlink(tempPath.c_str());
        return fail(message, what, kind, name, error);
    }
    return true;
}

}  // namespace rijndael

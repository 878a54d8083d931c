#include "plugin_host/protocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rijndael::plugin {

namespace {

bool writeAll(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        // A socket of the pair the program makes: a closed other end gives
        // EPIPE instead of a SIGPIPE that would end the program.
        ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
        // A descriptor that is no socket, such as a pipe, refuses send with ENOTSOCK and is
        // written plainly instead.
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads exactly `size` bytes. End only before the first byte. A watcher is
// asked at least every `interval` whether to go on (told whether nothing
// came in the last one); a status other than Ok ends the read with it.
ReadStatus readAll(int fd, std::chrono::steady_clock::time_point deadline, unsigned char* bytes,
                   std::size_t size, std::chrono::milliseconds interval, const Watcher* watcher) {
    std::size_t done = 0;
    auto watched = std::chrono::steady_clock::now();
    while (done < size) {
        int wait = -1;
        if (deadline != std::chrono::steady_clock::time_point::max()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return ReadStatus::TimedOut;
            wait = static_cast<int>(left.count() > 1000000 ? 1000000 : left.count() + 1);
        }
        if (watcher != nullptr && (wait < 0 || wait > interval.count()))
            wait = static_cast<int>(interval.count());
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return ReadStatus::Malformed;
        if (watcher != nullptr && (ready == 0 || std::chrono::steady_clock::now() - watched >= interval)) {
            watched = std::chrono::steady_clock::now();
            const ReadStatus go = (*watcher)(ready == 0);
            if (go == ReadStatus::End && done > 0) return ReadStatus::Malformed;
            if (go != ReadStatus::Ok) return go;
        }
        if (ready == 0) continue;  // the deadline is looked at again
        const ssize_t n = ::read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadStatus::Malformed;
        if (n == 0) return done == 0 ? ReadStatus::End : ReadStatus::Malformed;
        done += static_cast<std::size_t>(n);
    }
    return ReadStatus::Ok;
}

ReadStatus readFramed(int fd, std::chrono::steady_clock::time_point deadline, MessageType& type,
                      std::vector<unsigned char>& payload, std::chrono::milliseconds interval,
                      const Watcher* watcher) {
    unsigned char header[8];
    const ReadStatus status = readAll(fd, deadline, header, sizeof header, interval, watcher);
    if (status != ReadStatus::Ok) return status;
    std::uint32_t kind = 0;
    std::uint32_t length = 0;
    std::memcpy(&kind, header, 4);
    std::memcpy(&length, header + 4, 4);
    if (length > MaxPayload) return ReadStatus::Malformed;
    type = static_cast<MessageType>(kind);
    payload.resize(length);
    if (length == 0) return ReadStatus::Ok;
    const ReadStatus body = readAll(fd, deadline, payload.data(), length, interval, watcher);
    return body == ReadStatus::End ? ReadStatus::Malformed : body;
}

}  // namespace

bool writeMessage(int fd, MessageType type, const void* payload, std::size_t size) {
    unsigned char header[8];
    const auto kind = static_cast<std::uint32_t>(type);
    const auto length = static_cast<std::uint32_t>(size);
    std::memcpy(header, &kind, 4);
    std::memcpy(header + 4, &length, 4);
    // With size 0 the second call writes nothing, so the payload pointer may then be null.
    return writeAll(fd, header, sizeof header) &&
           writeAll(fd, static_cast<const unsigned char*>(payload), size);
}

ReadStatus readMessage(int fd, std::chrono::steady_clock::time_point deadline, MessageType& type,
                       std::vector<unsigned char>& payload) {
    return readFramed(fd, deadline, type, payload, std::chrono::milliseconds(0), nullptr);
}

ReadStatus readMessage(int fd, MessageType& type, std::vector<unsigned char>& payload,
                       std::chrono::milliseconds interval, const Watcher& watcher) {
    return readFramed(fd, std::chrono::steady_clock::time_point::max(), type, payload, interval, &watcher);
}

bool reportEndOfWork(int fd, std::int32_t code, std::string_view message) {
    std::vector<unsigned char> bytes(sizeof code + message.size());
    std::memcpy(bytes.data(), &code, sizeof code);
    if (!message.empty()) std::memcpy(bytes.data() + sizeof code, message.data(), message.size());
    return writeMessage(fd, MessageType::WorkDone, bytes.data(), bytes.size());
}

}  // namespace rijndael::plugin

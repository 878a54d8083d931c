/*
 * Runs one external program as a child on two pipes and exchanges numbered text lines with it.
 * start() finds the program, forks, execs and checks the hello answer; after that each ask()
 * writes one line, reads one line and splits it into words, so requests and answers take strict
 * turns. Faults go two ways: start() returns false with a sentence, while ask() goes through
 * fail(), which does not return. The request number, the pipe ends and the bytes read but not yet
 * used are kept in PeerLink between calls, and pid_ is -1 when no child is left to signal or reap.
 */
#include "plugin_host/peer_link.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cipher_api/cipher_implementation.h"
#include "cipher_api/hex_digits.h"
#include "text/escape.h"

namespace rijndael::plugin {

namespace {

PeerFaultHandler faultHandler = nullptr;

bool isExecutable(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program as execvp would find it, looked for here, before the fork, so
// that the child between fork and exec only moves descriptors.
std::string programPath(const std::string& name) {
    // A name with a slash is returned untested; if it cannot be run, execv fails and its errno
    // comes back through the execError pipe.
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = folders.find(':', from);
        std::string folder =
            folders.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        if (folder.empty()) folder = ".";
        const std::string candidate = folder + "/" + name;
        if (isExecutable(candidate)) return candidate;
        if (colon == std::string::npos) return {};
        from = colon + 1;
    }
}

std::string signalName(int signal) {
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

// Splits at every single space and keeps empty words: "7 ok " gives "7", "ok" and "". Joining the
// words with spaces gives the line back, which readHello() relies on to rebuild a name with spaces
// in it.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::size_t from = 0;
    for (;;) {
        const std::size_t space = line.find(' ', from);
        words.push_back(line.substr(from, space == std::string::npos ? std::string::npos : space - from));
        if (space == std::string::npos) return words;
        from = space + 1;
    }
}

// Judges the form alone. Callers compare the number as text, so "07" passes here and still does
// not match request 7.
bool isNumber(const std::string& word) {
    if (word.empty() || word.size() > 18) return false;
    for (const char c : word) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string quoted(const std::string& line) {
    return "\"" + escapedValue(line) + "\"";
}

// "128/192" as a pair bit; 0 for anything else.
std::uint16_t pairOf(const std::string& word) {
    const std::size_t slash = word.find('/');
    if (slash == std::string::npos) return 0;
    const std::string key = word.substr(0, slash);
    const std::string block = word.substr(slash + 1);
    const auto length = [](const std::string& text) {
        return text == "128" ? 128 : text == "192" ? 192 : text == "256" ? 256 : 0;
    };
    return pairBit(length(key), length(block));
}

unsigned capabilityOf(const std::string& word) {
    if (word == "rounds") return PeerRounds;
    if (word == "round-keys") return PeerRoundKeys;
    if (word == "modes") return PeerModes;
    if (word == "monte-carlo") return PeerInnerLoop;
    if (word == "timing") return PeerTiming;
    return 0;  // a capability of a later version, not used here
}

// The hello answer: VERSION PAIRS CAPABILITIES NAME...
std::string readHello(const std::vector<std::string>& fields, PeerHello& hello) {
    if (fields.size() < 4)
        return "answered the hello request without its version, pairs, capabilities and name";
    if (fields[0] != std::to_string(PeerProtocolVersion)) {
        return "speaks version " + quoted(fields[0]) + " of the pipe protocol; this program speaks version " +
               std::to_string(PeerProtocolVersion);
    }
    std::size_t from = 0;
    const std::string& pairs = fields[1];
    for (;;) {
        const std::size_t comma = pairs.find(',', from);
        const std::string word =
            pairs.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        const std::uint16_t bit = pairOf(word);
        // An empty word ends here too, so "128/128," is refused for its trailing comma; a repeated
        // pair just sets the same bit again.
        if (bit == 0) return "declares a key/block pair that is none of the nine: " + quoted(word);
        hello.pairs = static_cast<std::uint16_t>(hello.pairs | bit);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (fields[2] != "-") {
        from = 0;
        for (;;) {
            const std::size_t comma = fields[2].find(',', from);
            hello.capabilities |= capabilityOf(
                fields[2].substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    for (std::size_t k = 3; k < fields.size(); ++k) hello.name += (k > 3 ? " " : "") + fields[k];
    if (hello.name.empty()) return "gives no name in its hello answer";
    if (!isPrintableText(hello.name)) hello.name = escapedText(hello.name);
    return {};
}

}  // namespace

void setPeerFaultHandler(PeerFaultHandler handler) {
    faultHandler = handler;
}

PeerLink& peerLink() {
    static PeerLink link;
    return link;
}

bool decodeHexField(const std::string& field, std::uint8_t* out, std::size_t bytes) {
    if (field.size() != 2 * bytes) return false;
    for (const char c : field) {
        // All characters are checked before the first byte is written, so a bad last digit leaves
        // out untouched. The cast keeps the table index from going negative where char is signed.
        if (detail::HexDigitValue[static_cast<unsigned char>(c)] == detail::NotAHexDigit) return false;
    }
    for (std::size_t k = 0; k < bytes; ++k) detail::decodeHexPair(&field[2 * k], out[k]);
    return true;
}

bool PeerLink::start(const std::vector<std::string>& argv, PeerHello& hello, std::string& why) {
    const std::string path = programPath(argv[0]);
    if (path.empty()) {
        why = "cannot be started: " + escapedText(argv[0]) + " is not found on PATH";
        return false;
    }
    int toPeer[2];
    int fromPeer[2];
    int execError[2];
    // execError carries errno back when exec fails. Its write end is close-on-exec, so a
    // successful exec closes the child's copy and the parent reads end of file instead.
    if (::pipe2(toPeer, O_CLOEXEC) != 0 || ::pipe2(fromPeer, O_CLOEXEC) != 0 ||
        ::pipe2(execError, O_CLOEXEC) != 0) {
        why = std::string("cannot be started: no pipe (") + std::strerror(errno) + ")";
        return false;
    }
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    // A single-threaded helper forks: the peer needs PR_SET_PDEATHSIG, which
    // posix_spawn cannot set. It stays in the helper's process group, so a
    // group kill ends both.
    const pid_t pid = ::fork();
    // The dup2 copies do not take over close-on-exec, so they survive the exec while the original
    // pipe ends do not. SIGPIPE is reset because an ignored signal stays ignored across exec. The
    // child leaves with _exit, which runs none of the exit handlers it copied from the helper.
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers a parent that dies after the prctl call. If the parent was gone
        // before it, no signal would come, so the changed parent id is the sign to leave.
        if (::getppid() != parent) ::_exit(127);
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(toPeer[0], STDIN_FILENO);
        ::dup2(fromPeer[1], STDOUT_FILENO);
        // Nothing of the helper's but the three standard streams reaches the
        // peer (not the helper's request and reply channels).
        ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
        ::execv(path.c_str(), args.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t n = ::write(execError[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(toPeer[0]);
    ::close(fromPeer[1]);
    ::close(execError[1]);
    if (pid < 0) {
        why = std::string("cannot be started: ") + std::strerror(errno);
        ::close(toPeer[1]);
        ::close(fromPeer[0]);
        ::close(execError[0]);
        return false;
    }
    int error = 0;
    ssize_t n;
    // Waits until exec has succeeded (end of file, n is 0) or failed (an int arrives). The
    // parent's own write end must be closed by now, or the end of file would never come.
    while ((n = ::read(execError[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(execError[0]);
    pid_ = pid;
    in_ = toPeer[1];
    out_ = fromPeer[0];
    // A peer that stops reading gives EPIPE, reported as its fault, not a
    // SIGPIPE that ends the helper.
    ::signal(SIGPIPE, SIG_IGN);
    if (n > 0) {
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        why = "cannot be started: " + escapedText(path) + ": " + std::strerror(error);
        return false;
    }
    std::vector<std::string> fields;
    std::string fault;
    // The hello does not go through ask(), which would end the process on a fault that start() has
    // to return in `why`. ask() increments sequence_ before it sends, so the first request after
    // this one is number 2.
    request_ = "hello";
    sequence_ = 1;
    std::string line;
    const std::string request = "1 hello " + std::to_string(PeerProtocolVersion);
    if (!sendLine(request, fault) || !readLine(line, fault)) {
        why = fault + " (while it was started)";
        return false;
    }
    const std::vector<std::string> words2 = wordsOf(line);
    // The word count is tested before the words are read, and the number before the status, so
    // that an error meant for another request is not taken for a refused hello.
    if (words2.size() < 2 || !isNumber(words2[0]) || (words2[1] != "ok" && words2[1] != "error")) {
        why = "sent what is no message: " + quoted(line);
    } else if (words2[0] != "1") {
        why = "sent an answer to request " + words2[0] + " where the answer to request 1 (hello) was due";
    } else if (words2[1] == "error") {
        why = "refused the hello request: " + quoted(line.substr(line.find("error") + 5));
    } else {
        fields.assign(words2.begin() + 2, words2.end());
        why = readHello(fields, hello);
    }
    if (!why.empty()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return false;
    }
    return true;
}

std::string PeerLink::requestNamed() const {
    return "request " + std::to_string(sequence_) + " (" + request_ + ")";
}

bool PeerLink::sendLine(const std::string& line, std::string& fault) {
    std::string bytes = line + "\n";
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(in_, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fault = howItEnded() + " before it read " + requestNamed();
            return false;
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool PeerLink::readLine(std::string& line, std::string& fault) {
    for (;;) {
        // Bytes after the first line end stay in buffer_ for the next call. If a peer sends two
        // lines numbered 5, the second is read as the answer to request 6, and ask() reports the
        // wrong number.
        const std::size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() <= MaxPeerLine) return true;
        }
        // Either a complete line was over the limit, or none has ended yet and too much is held.
        // The extra byte is room for a carriage return: 16384 characters and \r make 16385 bytes,
        // which may still wait for their \n.
        if (end != std::string::npos || buffer_.size() > MaxPeerLine + 1) {
            fault = "sent a line longer than " + std::to_string(MaxPeerLine) + " bytes in answer to " +
                    requestNamed();
            return false;
        }
        char chunk[65536];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string rest = buffer_;
            fault = howItEnded() + " before it answered " + requestNamed() +
                    (rest.empty() ? "" : ", after a line without its end: " + quoted(rest));
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string PeerLink::howItEnded() {
    if (pid_ <= 0) return "ended";
    ::close(in_);
    // With its input closed, a peer that is still reading gets an end of file and can exit by
    // itself during the wait below.
    in_ = -1;
    // Its output has ended: it is exiting, or gets two seconds to.
    int status = 0;
    pid_t waited = 0;
    // waitpid gives 0 while the child runs, its pid once it is reaped and -1 on an error, after
    // which status says nothing; hence the tests of waited below.
    for (int k = 0; k < 1000 && (waited = ::waitpid(pid_, &status, WNOHANG)) == 0; ++k) ::usleep(2000);
    if (waited == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return "closed its standard output";
    }
    // The child is reaped, so the system may reuse its number; left in pid_, it could make fail()
    // kill an unrelated process.
    pid_ = -1;
    if (waited > 0 && WIFSIGNALED(status)) return "crashed with " + signalName(WTERMSIG(status));
    if (waited > 0 && WIFEXITED(status))
        return "ended with exit status " + std::to_string(WEXITSTATUS(status));
    return "ended";
}

bool PeerLink::ask(const std::string& request, std::vector<std::string>& fields, bool mayRefuse) {
    ++sequence_;
    // Set before sending because the fault texts name the request through it. "timing 128 128 ..."
    // gives "timing"; without a space the whole request is taken.
    request_ = request.substr(0, request.find(' '));
    std::string fault;
    std::string line;
    if (!sendLine(std::to_string(sequence_) + " " + request, fault) || !readLine(line, fault)) fail(fault);
    std::vector<std::string> words = wordsOf(line);
    if (words.size() < 2 || !isNumber(words[0]) || (words[1] != "ok" && words[1] != "error")) {
        fail("sent what is no message: " + quoted(line));
    }
    if (words[0] != std::to_string(sequence_)) {
        fail("sent an answer to request " + words[0] + " where the answer to " + requestNamed() +
             " was due: " + quoted(line));
    }
    if (words[1] == "error") {
        // The number plus " error " with both its spaces: for "12 error bad key" that is 2 + 7 =
        // 9, and the text from index 9 is "bad key". A line that stops at "error" gives an empty
        // reason.
        const std::size_t text = words[0].size() + 7;
        const std::string reason = line.size() > text ? line.substr(text) : std::string();
        if (!mayRefuse) fail("answered " + requestNamed() + " with an error: " + quoted(reason));
        fields = {reason};
        return false;
    }
    fields.assign(words.begin() + 2, words.end());
    return true;
}

void PeerLink::fail(const std::string& fault) {
    // After howItEnded() pid_ is already -1 and this is skipped. Otherwise the peer is ended
    // before the handler runs, since the handler is not expected to come back.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (faultHandler != nullptr) faultHandler(fault);
    // Keeps the [[noreturn]] promise when no handler is set or one returns; _Exit runs no
    // destructors or exit handlers.
    std::_Exit(1);
}

}  // namespace rijndael::plugin

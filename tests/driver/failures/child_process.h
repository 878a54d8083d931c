// A run of the program that the test drives while it goes on, for what the
// shared launcher (which waits for the end) cannot do: standard streams closed
// or on a failing device, standard input held open and fed by hand, standard
// output read until a text appears and then closed, a signal sent part way.
// Every signal is at its default in the child (SIGPIPE can be ignored on
// request), whatever the test process inherited.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace rijndael::test {

enum class ChildStream {
    Null,      // /dev/null
    Closed,    // the descriptor is closed when the program starts
    Pipe,      // a pipe whose other end the test holds
    Full,      // /dev/full (output only): every write fails with ENOSPC
    DeadPipe,  // a pipe whose reading end is closed before the start (output only)
};

struct ChildSetup {
    std::string program;
    std::vector<std::string> args;  // argv[1] onward
    std::string directory;          // the working directory
    ChildStream input = ChildStream::Null;
    ChildStream output = ChildStream::Pipe;
    ChildStream error = ChildStream::Null;
    bool ignorePipeSignal = false;  // SIGPIPE ignored in the child
};

struct ChildEnd {
    bool exited = false;    // by exit; otherwise by a signal, or not at all
    int exitCode = -1;
    int signal = 0;         // the signal that ended it
    bool timedOut = false;  // the deadline passed and the test killed it
    std::string describe() const;
};

class Child {
public:
    using Seconds = std::chrono::seconds;

    // Starts the program; started() tells whether that worked.
    explicit Child(const ChildSetup& setup);
    // A child still running is killed and reaped.
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Reads standard output (a Pipe) until `text` is among what was read, the
    // output ends or the deadline passes; true when the text came.
    bool readUntil(std::string_view text, Seconds deadline = Seconds(120));
    // Everything read from standard output so far.
    const std::string& output() const { return read_; }

    void writeInput(std::string_view bytes);
    void closeInput();
    // Closes the test's reading end: the child's next write meets a pipe
    // without a reader.
    void closeOutput();

    // True while the child has not ended (it is not reaped by this).
    bool running();
    // Waits for the end, reading standard output meanwhile; past the deadline
    // the child is killed and the end says timedOut.
    ChildEnd wait(Seconds deadline = Seconds(120));

private:
    // Reads once what standard output holds, waiting up to timeoutMs for it;
    // false when nothing came.
    bool readAvailable(int timeoutMs);

    pid_t pid_ = -1;
    int inputFd_ = -1;   // writing end of the child's standard input
    int outputFd_ = -1;  // reading end of the child's standard output
    std::string read_;
    bool reaped_ = false;
    int status_ = 0;
};

}  // namespace rijndael::test

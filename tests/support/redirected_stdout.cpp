/*
 * Swaps the standard output descriptor for a file and back; both buffers are flushed before each
 * swap, or pending text would land on the wrong side.
 */
#include "tests/support/redirected_stdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace rijndael::test {

RedirectedStdout::RedirectedStdout(const std::string& path) {
    std::cout.flush();
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // If the open fails, output stays where it was.
    if (file >= 0) {
        ::dup2(file, STDOUT_FILENO);
        ::close(file);
    }
}

RedirectedStdout::~RedirectedStdout() {
    std::cout.flush();
    std::fflush(stdout);
    if (saved_ >= 0) {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
}

}  // namespace rijndael::test

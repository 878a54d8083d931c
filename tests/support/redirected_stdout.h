// Standard output sent to a file (or /dev/null) for the life of the object, at
// the descriptor, so that what the code under test writes with printf and
// with streams alike lands there; the old standard output comes back at the end.
#pragma once

#include <string>

namespace rijndael::test {

class RedirectedStdout {
public:
    explicit RedirectedStdout(const std::string& path);  // created or truncated
    ~RedirectedStdout();
    RedirectedStdout(const RedirectedStdout&) = delete;
    RedirectedStdout& operator=(const RedirectedStdout&) = delete;

private:
    int saved_;
};

}  // namespace rijndael::test

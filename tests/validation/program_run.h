// What the end-to-end tests of the validation files share: the real program
// run in a directory with a fixed SOURCE_DATE_EPOCH, and the pieces of a
// response file they compare.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael::test {

// SOURCE_DATE_EPOCH of every run here, and the date line it gives.
inline const char* const Epoch = "1303485086";
inline const char* const DateLine = "# Generated on Fri Apr 22 15:11:26 2011";

inline Outcome runProgram(const std::vector<std::string>& args, const std::string& directory,
                          const std::vector<std::string>& environment = {}) {
    Launch launch;
    launch.program = RIJNDAEL_PROGRAM;
    launch.args = args;
    launch.workingDirectory = directory;
    launch.setEnvironment = environment;
    if (std::none_of(environment.begin(), environment.end(),
                     [](const std::string& e) { return e.starts_with("SOURCE_DATE_EPOCH="); })) {
        launch.setEnvironment.push_back(std::string("SOURCE_DATE_EPOCH=") + Epoch);
    }
    launch.timeout = std::chrono::seconds(300);
    return run(launch);
}

inline std::string withCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// The text with its "# Generated on" line replaced by `line`.
inline std::string redated(const std::string& text, const std::string& line) {
    const std::size_t at = text.find("# Generated on ");
    if (at == std::string::npos) {
        return text;
    }
    return text.substr(0, at) + line + text.substr(text.find('\r', at));
}

// The text from the first section on: the records.
inline std::string recordsOf(const std::string& text) {
    const std::size_t at = text.find("[ENCRYPT]");
    return at == std::string::npos ? std::string() : text.substr(at);
}

inline std::vector<std::string> headerOf(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : splitCrLf(text)) {
        if (line.empty()) {
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace rijndael::test

// The contract <rijndael-vectors/plugin.h> writes down is the one `test`
// checks: every conformance call expects the result the header gives for it,
// in the header's own words, and the program's cipher gives exactly that.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "plugin_host/extra_checks.h"

namespace rijndael::plugin {
namespace {

// The header's comment lines joined, without the leading " * ".
std::string headerText() {
    std::ifstream in(RIJNDAEL_PLUGIN_HEADER);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        const std::size_t star = line.find("* ");
        text += (star != std::string::npos ? line.substr(star + 2) : line) + "\n";
    }
    return text;
}

TEST(PluginContract, EveryConformanceCallIsTheHeadersRule) {
    const std::string header = headerText();
    ASSERT_FALSE(header.empty());
    const int count = conformanceCallCount(true);
    for (int k = 0; k < count; ++k) {
        const ConformanceCall& call = conformanceCall(k, true);
        SCOPED_TRACE(call.description);
        EXPECT_NE(header.find(std::string(call.rule) + "\n"), std::string::npos)
            << "not a line of plugin.h: " << call.rule;
        EXPECT_EQ(resultText(runConformanceCall(builtinCipher(), k, true)), resultText(call.expected));
    }
}

}  // namespace
}  // namespace rijndael::plugin

// The --help text of the program and its tools: CLI11's own layout, except
// that every description starts on its option's line. CLI11 writes an option's
// exclusions and needs after its name, and a name as long as the first column
// pushes the description onto a line of its own (-t,--tables DIR Excludes:
// --builtin-tables); here they follow the description, and a longer name only
// widens its own line.
#pragma once

#include <memory>
#include <string>

#include <CLI/CLI.hpp>

namespace rijndael {

class HelpFormatter : public CLI::Formatter {
public:
    // One option's line: its name in the first column, its description after.
    std::string make_option(const CLI::Option* option, bool isPositional) const override;
    // The name's part after the option names: the value's name, "...", "REQUIRED".
    std::string make_option_opts(const CLI::Option* option) const override;
    // The description, then "; not with --other" and "; needs --other".
    std::string make_option_desc(const CLI::Option* option) const override;
};

// Sets the formatter on `app`; subcommands added afterwards take it over.
void useHelpFormatter(CLI::App& app);

}  // namespace rijndael

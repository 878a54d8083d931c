// The --help text of the program and its tools: CLI11's own layout, except
// that every description starts on its option's line and every line fits 79
// columns. CLI11 writes an option's exclusions and needs after its name, and a
// name as long as the first column pushes the description onto a line of its
// own (-t,--tables DIR Excludes: --builtin-tables); here they follow the
// description, and a longer name only widens its own entry. CLI11 never
// breaks a line, so a terminal of 80 columns broke the descriptions at its
// edge and back at the first column; here they break between words and go on
// under the description column.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

namespace rijndael {

class HelpFormatter : public CLI::Formatter {
public:
    // The longest line written, in characters (the texts are ASCII).
    static constexpr std::size_t LineWidth = 79;

    // One option's entry: its name in the first column, its description after.
    std::string make_option(const CLI::Option* option, bool isPositional) const override;
    // The name's part after the option names: the value's name, "...", "REQUIRED".
    std::string make_option_opts(const CLI::Option* option) const override;
    // The description, then "; not with --other" and "; needs --other".
    std::string make_option_desc(const CLI::Option* option) const override;
    // A subcommand's entry in the list of subcommands, as an option's.
    std::string make_subcommand(const CLI::App* sub) const override;
    // The texts above and below the lists, broken between words.
    std::string make_description(const CLI::App* app) const override;
    std::string make_footer(const CLI::App* app) const override;

private:
    std::string entry(const std::string& name, const std::string& description) const;
};

// Sets the formatter on `app`; subcommands added afterwards take it over.
void useHelpFormatter(CLI::App& app);

}  // namespace rijndael

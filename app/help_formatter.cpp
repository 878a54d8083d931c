/*
 * Lays out the help text by overriding the pieces that CLI11's formatter assembles. Options and
 * subcommands both go through entry(), which fixes the description column and has the description
 * wrapped to the room left beside it. Exclusions and needs are appended to the description before
 * that, so they wrap along with it. The program's description and footer come from the base class
 * and are wrapped to the full line.
 */
#include "app/help_formatter.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

namespace rijndael {

namespace {

// In the order of their names: the set is ordered by address.
std::string names(const std::set<CLI::Option*>& options) {
    // Sorting by name keeps the help text the same from run to run, which pointer order would not.
    std::vector<std::string> sorted;
    for (const CLI::Option* option : options) sorted.push_back(option->get_name());
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (const std::string& name : sorted) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// `text` with each of its lines broken between words into lines of at most
// `width` characters (a longer word gets a line of its own), joined by '\n'.
std::string wrapped(const std::string& text, std::size_t width) {
    // `used` counts the characters on the current output line. Line breaks in `text` are kept
    // except a final one, while runs of blanks shrink to one space.
    std::string result;
    std::istringstream lines(text);
    std::string line;
    bool firstLine = true;
    while (std::getline(lines, line)) {
        if (!firstLine) result += '\n';
        firstLine = false;
        std::istringstream words(line);
        std::string word;
        std::size_t used = 0;
        while (words >> word) {
            // The 1 is the space before the word: at width 10, "read table" fits exactly (4 + 1 +
            // 5) and a further word breaks. Testing `used` avoids an empty line before an overlong
            // word.
            if (used > 0 && used + 1 + word.size() > width) {
                result += '\n';
                used = 0;
            }
            if (used > 0) {
                result += ' ';
                ++used;
            }
            result += word;
            used += word.size();
        }
    }
    return result;
}

}  // namespace

std::string HelpFormatter::entry(const std::string& name, const std::string& description) const {
    // Two for the indent CLI11 puts before the name, two between name and description.
    const std::size_t column = std::max(get_column_width(), name.size() + 4);
    // The sizes are unsigned, so a column past the line's end must not be subtracted; room 1 then
    // gives every word its own line. A 40-character name makes column 44 and leaves 35.
    const std::size_t room = LineWidth > column ? LineWidth - column : 1;
    std::ostringstream out;
    CLI::detail::format_help(out, name, wrapped(description, room), column);
    return out.str();
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool isPositional) const {
    return entry(make_option_name(option, isPositional) + make_option_opts(option), make_option_desc(option));
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    // A text set on the option replaces everything built below, the environment variable included.
    if (!option->get_option_text().empty()) {
        return " " + option->get_option_text();
    }
    // As CLI::Formatter writes it, without the needs and exclusions.
    std::string text;
    // Flags have type size 0 and show no value part.
    if (option->get_type_size() != 0) {
        if (!option->get_type_name().empty()) text += " " + get_label(option->get_type_name());
        if (!option->get_default_str().empty()) text += "=" + option->get_default_str();
        if (option->get_expected_max() == CLI::detail::expected_max_vector_size) {
            text += " ...";
        } else if (option->get_expected_min() > 1) {
            text += " x " + std::to_string(option->get_expected());
        }
        if (option->get_required()) text += " " + get_label("REQUIRED");
    }
    if (!option->get_envname().empty()) {
        text += " (" + get_label("Env") + ":" + option->get_envname() + ")";
    }
    return text;
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
    std::string text = option->get_description();
    // For --timeout of the report run this ends in "; needs --cipher".
    if (!option->get_excludes().empty()) text += "; not with " + names(option->get_excludes());
    if (!option->get_needs().empty()) text += "; needs " + names(option->get_needs());
    return text;
}

std::string HelpFormatter::make_subcommand(const CLI::App* sub) const {
    return entry(sub->get_display_name(true), sub->get_description());
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
    // The qualified call reaches the base version; an unqualified one would recurse. wrapped()
    // drops the final newline, hence the one added below, while an empty text stays empty and
    // leaves no blank line.
    const std::string text = CLI::Formatter::make_description(app);
    return text.empty() ? text : wrapped(text, LineWidth) + "\n";
}

std::string HelpFormatter::make_footer(const CLI::App* app) const {
    const std::string text = CLI::Formatter::make_footer(app);
    return text.empty() ? text : wrapped(text, LineWidth) + "\n";
}

void useHelpFormatter(CLI::App& app) {
    app.formatter(std::make_shared<HelpFormatter>());
}

}  // namespace rijndael

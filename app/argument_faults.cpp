// The walk follows CLI::App::_parse_arg of CLI11 2.x: the order in which an
// argument is recognised (end of options, subcommand, long option, short
// option, "++"), the minimum number of values an option gathers, and the
// remainder of a short flag read again as an argument of its own.
#include "app/argument_faults.h"

#include <algorithm>
#include <vector>

namespace rijndael {

namespace {

// As CLI::ExtrasError words it.
const std::string UnknownOption = "The following argument was not expected: ";

bool takesNoValue(const CLI::Option& option) {
    return option.get_items_expected_max() == 0;
}

// The arguments after the option that CLI11 hands to it without looking at them.
int valuesConsumed(const CLI::Option& option) {
    return std::min(option.get_type_size_min(), option.get_items_expected_min());
}

CLI::App* subcommandNamed(CLI::App& current, const std::string& name,
                          const std::vector<const CLI::App*>& entered) {
    for (CLI::App* command = &current; command != nullptr; command = command->get_parent()) {
        for (CLI::App* sub : command->get_subcommands({})) {
            if (!sub->get_disabled() && sub->check_name(name) &&
                std::find(entered.begin(), entered.end(), sub) == entered.end()) {
                return sub;
            }
        }
    }
    return nullptr;
}

}  // namespace

std::optional<ArgumentFault> findArgumentFault(CLI::App& app, int argc, const char* const* argv) {
    // Still to read, the next argument last, as CLI11 keeps them.
    std::vector<std::string> pending;
    for (int i = argc - 1; i > 0; --i) pending.emplace_back(argv[i]);
    const auto consume = [&pending](int count) {
        for (; count > 0 && !pending.empty(); --count) pending.pop_back();
    };

    CLI::App* current = &app;
    std::vector<const CLI::App*> entered;
    while (!pending.empty()) {
        const std::string arg = pending.back();
        pending.pop_back();
        if (arg == "--") {
            break;
        }
        if (CLI::App* sub = subcommandNamed(*current, arg, entered)) {
            current = sub;
            entered.push_back(sub);
            continue;
        }
        std::string name;
        std::string value;
        if (CLI::detail::split_long(arg, name, value)) {
            const CLI::Option* option = current->get_option_no_throw("--" + name);
            if (option == nullptr) {
                return ArgumentFault{UnknownOption + arg, current};
            }
            if (arg.find('=') == std::string::npos) {
                consume(valuesConsumed(*option));
            } else if (takesNoValue(*option)) {
                return ArgumentFault{"--" + name + " takes no value", current};
            } else if (value.empty()) {
                // Named as CLI11 names the option in its other messages on its value.
                return ArgumentFault{option->get_name() + ": the value after '=' is empty", current};
            }
            continue;
        }
        std::string rest;
        if (CLI::detail::split_short(arg, name, rest)) {
            const CLI::Option* option = current->get_option_no_throw("-" + name);
            if (option == nullptr) {
                // A negative number is a positional unless an option has its digit.
                if (name[0] >= '0' && name[0] <= '9') {
                    continue;
                }
                return ArgumentFault{UnknownOption + arg, current};
            }
            if (takesNoValue(*option)) {
                if (!rest.empty()) pending.push_back("-" + rest);
            } else if (rest.empty()) {
                consume(valuesConsumed(*option));
            }
            continue;
        }
        if (arg == "++" && current->get_parent() != nullptr) {
            current = current->get_parent();
        }
    }
    return std::nullopt;
}

}  // namespace rijndael

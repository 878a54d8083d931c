// The subcommands of the validation programs' files, cavp, acvp and respond,
// defined beside the rest of the command line and bound to one
// ValidationSettings record.
#pragma once

#include <CLI/CLI.hpp>

#include "validation/validation_settings.h"

namespace rijndael {

struct ValidationCommands {
    CLI::App* cavp = nullptr;
    CLI::App* acvp = nullptr;
    CLI::App* respond = nullptr;
    CLI::Option* timeout = nullptr;  // respond --timeout, which needs --cipher or --exec
    CLI::Option* memory = nullptr;   // respond --memory, likewise

    // The one of the three that was parsed, or null.
    const CLI::App* parsed() const;
    bool owns(const CLI::App* command) const;
};

// Adds the three subcommands to `app`, their options bound to `settings`.
ValidationCommands addValidationCommands(CLI::App& app, ValidationSettings& settings);

// After a parse: settings.command from the subcommand that was parsed.
void setValidationCommand(const ValidationCommands& commands, ValidationSettings& settings);

}  // namespace rijndael

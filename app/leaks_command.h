// The leaks subcommand, defined beside the rest of the command line and bound
// to one LeakSettings record.
#pragma once

#include <CLI/CLI.hpp>

#include "leaks/leak_settings.h"

namespace rijndael {

// Adds `leaks` to `app`, its options bound to `settings`.
CLI::App* addLeaksCommand(CLI::App& app, LeakSettings& settings, const std::string& jobsDefault);

}  // namespace rijndael

// Process entry: picks between serving and the console commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tallyra {

// True when env_value of the variable, lower-cased, is "true", "yes" or "1".
bool env_flag(std::string_view name);

// Runs the program with the arguments after the program name; returns the exit code (0 or 1). A
// first argument that is no command serves, unless standard input is interactive: then it is
// answered with "Unknown command {arg}" and the help text on standard error, and exit code 1.
int run_main(const std::vector<std::string>& args);

}  // namespace tallyra

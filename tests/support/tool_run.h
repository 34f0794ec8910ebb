// Build tools and scripts run as child processes, as a build step runs them.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Runs argv[0] (a path) with the arguments after it and waits for it to end;
// its exit status, or -1 if it could not start or did not exit by itself.
// With quiet, its standard error goes to /dev/null.
int RunTool(std::vector<std::string> argv, bool quiet = false);

}  // namespace testing_support

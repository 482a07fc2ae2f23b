#pragma once

namespace db {
// The scripted runner: options, script, trace. Returns the process exit code.
int run_sim(int argc, char** argv);
}  // namespace db

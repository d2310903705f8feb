// The main of every benchmark program: flags, a corpus check, the
// registrations, the run.
#pragma once

#include <functional>

namespace textveil::bench {

int run_benchmarks(int argc, char** argv, const std::function<void()>& register_all);

}  // namespace textveil::bench

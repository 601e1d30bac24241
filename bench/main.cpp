// SPDX-License-Identifier: MIT
// The benchmark binary's entry: runs the selected benchmarks, then the summaries.
#include <benchmark/benchmark.h>

#include "summary.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto& print : skybench::summaries()) print();
  return 0;
}

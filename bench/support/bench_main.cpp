// The main of every benchmark: the benchmarks, then the shared window
// closed while the platform's own statics are still alive.
#include <benchmark/benchmark.h>

#include "support/bench_support.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  quib::bench::closeGLContext();
  return 0;
}

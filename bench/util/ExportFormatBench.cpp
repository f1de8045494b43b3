// Exporters write three numbers per vertex: the formatters' cost per call.
#include <util/VbNumber.h>
#include <util/modGenerallyUseful.h>

#include <benchmark/benchmark.h>

#include "bench/GoogleBenchMain.h"

#include <vector>

namespace {

std::vector<float> Values() {
    std::vector<float> v;
    for (int i = 0; i < 1024; ++i) v.push_back((i - 512) * 0.731f + i * 1e-4f);
    return v;
}

template <std::string (*F)(float)>
void BM_Format(benchmark::State& state) {
    auto values = Values();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(F(values[i++ & 1023]));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Format<modGenerallyUseful::FormatScientific>)->Name("FormatScientific");
BENCHMARK(BM_Format<modGenerallyUseful::FormatExport>)->Name("FormatExport");
BENCHMARK(BM_Format<modGenerallyUseful::FormatExportFixed>)->Name("FormatExportFixed");

void BM_UserFormat(benchmark::State& state) {
    auto values = Values();
    QLocale locale(QLocale::German, QLocale::Germany);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(vb::Format(values[i++ & 1023], ".0##", locale));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UserFormat)->Name("Format .0## under a comma locale");

}  // namespace

ZINTRA_BENCHMARK_MAIN()

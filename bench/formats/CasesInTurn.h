// The cases of a benchmark that starts a process per run, measured taking
// turns, each printed with the figures its runs gathered.
#pragma once

#include <bench/RunStats.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace benchprogram {

// `run(c, figures)` makes one run of case `c`, gathering into `figures`
// (which carries a `time` of the runs); `print(c, figures)` shows a case.
// `how` follows the heading's "a process each". Zero when every run ended
// well.
template <class Figures, class Case, class Run, class Print>
int MeasureInTurn(int runs, const std::vector<Case>& cases, const char* how, Run run, Print print) {
    std::printf("median [min .. max] of %d runs taking turns, a process each%s\n",
                benchstats::RunCount(runs), how);
    benchstats::PrintLoad();
    std::vector<Figures> figures(cases.size());
    std::vector<std::function<benchstats::Sample()>> runners;
    for (size_t i = 0; i < cases.size(); ++i)
        runners.push_back([&, i] { return run(cases[i], figures[i]); });
    const std::vector<benchstats::Runs> times = benchstats::Alternate(runs, runners);
    bool ok = true;
    for (size_t i = 0; i < cases.size(); ++i) {
        figures[i].time = times[i];
        print(cases[i], figures[i]);
        ok = ok && times[i].Ok();
    }
    benchstats::PrintLoad();
    return ok ? 0 : 1;
}

}  // namespace benchprogram

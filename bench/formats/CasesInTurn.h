// The cases of a benchmark that starts a process per run, measured taking
// turns, each printed with the figures its runs gathered.
#pragma once

#include <bench/RunStats.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace benchprogram {

// One run of a child process: `read(child, sample)` reads the line of
// figures it prints (true when it read them all); the run is good when that
// and the process both succeeded.
template <class Read>
benchstats::Sample RunChild(const std::string& command, Read read) {
    benchstats::Sample s;
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return s;
    s.ok = read(child, s);
    s.ok = ::pclose(child) == 0 && s.ok;
    return s;
}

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

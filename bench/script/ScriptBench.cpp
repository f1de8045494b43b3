// Speed of the script engine: a tight loop, the per-frame call of an
// animation script into a host object, and creating engines. Prints the
// figures and the limits they must stay under.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "com/Dispatch.h"
#include "script/ScriptControl.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Stands for the group an animation script moves.
class Group : public com::IDispatchable {
public:
    const com::MemberTable* Members() const noexcept override {
        using Args = std::vector<com::Variant>;
        static const com::MemberTableOf<Group> table =
            com::MemberTableOf<Group>("ZintraGroup")
                .Method("SetPosition", 4, [](Group& g, Args& a) {
                    g.x = com::CDbl(a[0]);
                    g.y = com::CDbl(a[1]);
                    g.z = com::CDbl(a[2]);
                });
        return &table;
    }
    double x = 0, y = 0, z = 0;
};

template <class F>
double Best(int rounds, F&& f) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = Clock::now();
        f();
        best = std::min(best, Ms(Clock::now() - t0));
    }
    return best;
}

bool Report(const char* what, double value, const char* unit, double limit) {
    bool ok = value < limit;
    std::printf("%-48s %10.3f %s  (limit %g) %s\n", what, value, unit, limit, ok ? "ok" : "SLOW");
    return ok;
}

}  // namespace

int main() {
    bool ok = true;

    script::ScriptControl loop;
    loop.SetTimeout(script::ScriptControl::NoTimeout);
    double loopMs =
        Best(5, [&] { loop.ExecuteStatement("x = 0: For i = 1 To 1000000: x = x + i * 2: Next"); });
    ok &= Report("For i = 1 To 1000000: x = x + i * 2: Next", loopMs, "ms", 200);

    script::ScriptControl anim;
    anim.AddCode(
        "\r\nSub AnimateGroup(Time, Group)\r\n"
        "  x = Time * 2\r\n"
        "  Group.SetPosition x, 0, Time, 0\r\n"
        "  Time = x\r\n"
        "End Sub\r\n");
    auto group = com::New<Group>();
    const int calls = 100000;
    double runMs = Best(5, [&] {
        for (int i = 0; i < calls; ++i) {
            com::Variant time(static_cast<float>(i)), g(group);
            anim.Run("AnimateGroup", time, g);
        }
    });
    ok &=
        Report("Run of AnimateGroup calling one host member", runMs * 1000.0 / calls, "us/call", 5);

    double createMs = Best(5, [&] {
        std::vector<std::unique_ptr<script::ScriptControl>> engines;
        engines.reserve(1000);
        for (int i = 0; i < 1000; ++i) engines.push_back(std::make_unique<script::ScriptControl>());
    });
    ok &= Report("1,000 engines created", createMs, "ms", 20);

    double registryMs = Best(5, [&] {
        std::vector<com::Ref<script::ScriptControl>> engines;
        engines.reserve(1000);
        for (int i = 0; i < 1000; ++i)
            engines.push_back(com::CreateObject<script::ScriptControl>("ScriptControl"));
    });
    ok &= Report("1,000 engines created by ProgID", registryMs, "ms", 20);

    return ok ? 0 : 1;
}

// Code from text at run time: Execute, ExecuteGlobal and Eval, and GetRef's
// references to procedures. They run in the engine's sandbox, under its
// time-out, nested no deeper than calls may be.
#include "Classes.h"
#include "Parser.h"

namespace script::detail {

namespace {

// Nesting of code run from text counts as calls do.
struct Nested {
    Engine& e;
    int32_t& depth;
    Nested(Engine& engine, int32_t& d) : e(engine), depth(d) {
        if (depth >= MaxCallDepth) Fail(err::OutOfStackSpace, "Out of stack space");
        ++depth;
    }
    ~Nested() { --depth; }
};

// A compile error in the text is a run-time error of the statement that ran it.
template <class F>
void Compile(F&& parse) {
    try {
        parse();
    } catch (const Failure& f) {
        throw Failure{f.error, {}, f.fatal};
    }
}

}  // namespace

void Engine::CheckStack() const {
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (stackBase_ && stackBase_ > here && stackBase_ - here > MaxStackBytes)
        Fail(err::OutOfStackSpace, "Out of stack space");
}

void Engine::ExecuteText(Frame& caller, const std::string& code, bool global) {
    CheckStack();
    Nested nested(*this, depth_);
    auto chunk = std::make_unique<Chunk>();
    const Proc* host = global ? nullptr : caller.proc;
    Compile([&] {
        Parser(*this, code, *chunk, host).Parse();
        Commit(*chunk);
    });
    Chunk& c = *chunk;
    chunks_.push_back(std::move(chunk));
    // Code that defines nothing is not needed once it ran.
    struct Drop {
        std::vector<std::unique_ptr<Chunk>>& list;
        const Chunk& chunk;
        ~Drop() {
            if (!chunk.procs.empty() || !chunk.classes.empty()) return;
            for (auto it = list.end(); it != list.begin();)
                if ((--it)->get() == &chunk) {
                    list.erase(it);
                    break;
                }
        }
    } drop{chunks_, c};
    Frame f{*this, global ? nullptr : caller.slots, c};
    if (!global) {
        f.proc = caller.proc;
        f.me = caller.me;
    }
    c.top.Exec(f);
}

Variant Engine::EvalText(Frame& caller, const std::string& code) {
    CheckStack();
    Nested nested(*this, depth_);
    Chunk chunk;
    Compile([&] { Parser(*this, code, chunk, caller.proc).ParseExpression(); });
    Frame f{*this, caller.slots, chunk};
    f.proc = caller.proc;
    f.me = caller.me;
    return chunk.expression->Eval(f);
}

namespace {

// GetRef's answer: calling it, or its default member, calls the procedure.
class ProcRef : public com::IDispatchable {
public:
    ProcRef(std::weak_ptr<Engine*> engine, const Proc& proc)
        : engine_(std::move(engine)), proc_(proc) {}

    Variant Invoke(std::string_view name, com::InvokeKind, Args& args) override {
        auto life = engine_.lock();
        Engine* engine = life ? *life : nullptr;
        if (!engine) Fail(com::err::ObjectVariableNotSet, "The script of this procedure was reset");
        if (!name.empty()) com::RaiseUnknownMember(name, "GetRef");
        if (args.size() != proc_.byRef.size()) Fail(com::err::WrongNumberOfArguments);
        std::vector<Variant*> slots(args.size());
        for (size_t i = 0; i < args.size(); ++i) slots[i] = &args[i];
        return engine->Invoke(proc_, slots.data(), nullptr);
    }

private:
    std::weak_ptr<Engine*> engine_;
    const Proc& proc_;
};

}  // namespace

Variant Engine::ProcReference(const std::string& name) {
    const Entry* e = Find(com::LowerAscii(name));
    if (!e || !e->proc) Fail(com::err::InvalidProcedureCall);
    return Variant(com::Ref<com::Object>(new ProcRef(life_, *e->proc)));
}

}  // namespace script::detail

#include "Classes.h"

#include "com/Names.h"

namespace script::detail {

ScriptObject::~ScriptObject() {
    auto life = inst_->engine.lock();
    Engine* engine = life ? *life : nullptr;
    // Without its engine the object holds nothing more (see ~Engine).
    if (engine) engine->Bury(std::move(inst_));
}

Variant ScriptObject::Invoke(std::string_view name, com::InvokeKind kind, Args& args) {
    return Call(name, kind, args, false);
}

Variant ScriptObject::Call(std::string_view name, com::InvokeKind kind, Args& args, bool inside) {
    auto life = inst_->engine.lock();
    Engine* engine = life ? *life : nullptr;
    if (!engine) Fail(com::err::ObjectVariableNotSet, "The script of this object was reset");
    const ClassDef& cls = *inst_->cls;
    std::string key = name.empty() ? cls.defaultKey : com::LowerAscii(name);
    auto it = cls.members.find(key);
    if (it == cls.members.end() || (!it->second.isPublic && !inside))
        com::RaiseUnknownMember(name.empty() ? "(default)" : name, cls.name);
    const ClassDef::Member& m = it->second;
    bool assigns = kind == com::InvokeKind::Let || kind == com::InvokeKind::Set;

    if (m.field >= 0) {
        Variant& v = inst_->fields[static_cast<size_t>(m.field)];
        size_t indices = args.size() - (assigns ? 1 : 0);
        if (!assigns) {
            if (indices == 0) return v;
            if (v.IsObject()) {
                Variant keep = v;
                return Dispatchable(keep, m.name).Invoke({}, kind, args);
            }
            return Element(v, args.data(), indices);
        }
        Variant value = std::move(args.back());
        CheckNesting(value, static_cast<int>(indices));
        engine->Store(value);
        Variant& target = indices == 0 ? v : Element(v, args.data(), indices);
        target = std::move(value);
        return {};
    }

    const Proc* p = nullptr;
    switch (kind) {
        case com::InvokeKind::Get:
            p = m.get ? m.get : m.method;
            break;
        case com::InvokeKind::Method:
            p = m.method ? m.method : m.get;
            break;
        case com::InvokeKind::Let:
            p = m.let;
            break;
        case com::InvokeKind::Set:
            p = m.set ? m.set : m.let;
            break;
    }
    if (!p) com::RaiseUnknownMember(m.name, cls.name);
    if (args.size() != p->byRef.size()) Fail(com::err::WrongNumberOfArguments);
    std::vector<Variant*> slots(args.size());
    for (size_t i = 0; i < args.size(); ++i) slots[i] = &args[i];
    com::Ref<ScriptObject> self(this);  // alive while its procedure runs
    return engine->Invoke(*p, slots.data(), this);
}

// ---- the engine's side ----

Variant Engine::Instantiate(const ClassDef& cls) {
    auto inst = std::make_unique<Instance>();
    inst->cls = &cls;
    inst->engine = life_;
    inst->fields.resize(cls.fields.size());
    for (size_t i = 0; i < cls.fields.size(); ++i)
        if (cls.fields[i].isArray) inst->fields[i] = NewArray(cls.fields[i].bounds);
    live_.insert(inst.get());
    auto* raw = new ScriptObject(std::move(inst));
    Variant object{com::Ref<com::Object>(raw)};
    Store(object);
    for (const Variant& field : raw->Fields()) Store(field);
    if (cls.initialize) CallProc(*cls.initialize, nullptr, raw);
    return object;
}

Variant Engine::Invoke(const Proc& p, Variant** argSlots, ScriptObject* me) {
    // From the host between runs, the call is a run of its own.
    Begin();
    struct Finish {
        Engine& e;
        ~Finish() { e.End(); }
    } finish{*this};
    return CallProc(p, argSlots, me);
}

void Engine::Bury(std::unique_ptr<Instance> inst) {
    graveyard_.push_back(std::move(inst));
    // Released by the host between runs: the terminator runs now.
    if (!draining_ && runs_ == 0) {
        Begin();
        End();
    }
}

void Engine::Drain() {
    if (draining_) return;
    draining_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{draining_};
    while (!graveyard_.empty()) {
        std::unique_ptr<Instance> inst = std::move(graveyard_.back());
        graveyard_.pop_back();
        const Proc* terminate = inst->cls->terminate;
        if (terminate && !inst->terminated) {
            inst->terminated = true;
            // Me of the terminator; released, the instance comes back here.
            com::Ref<ScriptObject> me(new ScriptObject(std::move(inst)));
            try {
                CallProc(*terminate, nullptr, me.Get());
            } catch (...) {
                // Errors of a terminator go unreported, as in VBScript; the
                // time-out stops the run.
                if (CurrentFailure().fatal) throw;
            }
            continue;
        }
        live_.erase(inst.get());
        inst.reset();  // what it held may come back here
    }
}

void Engine::BreakCycles() {
    // Objects that refer to one another would never be freed: empty them
    // all once the engine is no more.
    *life_ = nullptr;
    std::vector<Variant> held;
    for (Instance* i : live_)
        for (Variant& v : i->fields) held.push_back(std::move(v));
    live_.clear();
    graveyard_.clear();
    held.clear();
}

// ---- expressions ----

Variant MeExpr::Eval(Frame& f) {
    if (!f.me) Fail(com::err::ObjectRequired, "Invalid use of 'Me' keyword");
    return Variant(com::Ref<com::Object>(f.me));
}

Variant WithExpr::Eval(Frame& f) {
    if (level >= f.with.size()) Fail(com::err::ObjectRequired);
    return f.with[level];
}

Variant NewExpr::Eval(Frame& f) {
    const Engine::Entry* e = f.engine.Find(key);
    if (e && e->cls) return f.engine.Instantiate(*e->cls);
    if (key == "regexp") return NewRegExp(f.engine);
    FailNamed(506, "Class not defined", name);
}

}  // namespace script::detail

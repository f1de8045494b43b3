#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "Classes.h"
#include "Nodes.h"
#include "Operators.h"
#include "Parser.h"
#include "script/ScriptControl.h"
#include "win/Clock.h"

namespace script::detail {

// ---- failures ----

void Fail(int32_t number, const std::string& description) {
    throw com::Error(number, description.empty() ? com::DefaultDescription(number) : description,
                     RuntimeSource());
}

void FailNamed(int32_t number, const std::string& description, const std::string& name) {
    Fail(number, description + ": '" + name + "'");
}

void SyntaxError(Pos pos, int32_t number, const std::string& description) {
    throw Failure{com::Error(number, description, CompileSource()), pos};
}

Failure CurrentFailure() {
    try {
        throw;
    } catch (const Failure& f) {
        return f;
    } catch (const com::Error& e) {
        // The conversions of com::Variant fail in the script's own name.
        if (e.Source() == "Variant")
            return {com::Error(e.Number(), e.Description(), RuntimeSource()), {}};
        return {e, {}};
    } catch (const std::bad_alloc&) {
        return {com::Error(com::err::OutOfMemory, com::DefaultDescription(com::err::OutOfMemory),
                           RuntimeSource()),
                {}};
    } catch (const std::length_error&) {
        return {com::Error(com::err::OutOfMemory, com::DefaultDescription(com::err::OutOfMemory),
                           RuntimeSource()),
                {}};
    } catch (const std::exception& e) {
        return {com::Error(com::err::InvalidProcedureCall, e.what(), RuntimeSource()), {}};
    }
}

void CheckStringSize(size_t size) {
    if (size > MaxStringLength) Fail(err::OutOfStringSpace, "Out of string space");
}

// ---- arrays ----

namespace {

// Evaluates up to two indices in place, more into a vector.
template <class F>
decltype(auto) WithIndices(Frame& f, const ExprList& args, F&& use) {
    if (args.size() <= 2) {
        Variant idx[2];
        for (size_t i = 0; i < args.size(); ++i) idx[i] = args[i]->Eval(f);
        return use(idx, args.size());
    }
    Args idx;
    for (auto& a : args) idx.push_back(a->Eval(f));
    return use(idx.data(), idx.size());
}

}  // namespace

// ---- the Err object ----

const com::MemberTable* ErrObject::Members() const noexcept {
    using Args = std::vector<Variant>;
    static const com::MemberTableOf<ErrObject> table =
        com::MemberTableOf<ErrObject>("ErrObject")
            .Get("", 0, [](ErrObject& e, Args&) { return Variant(e.number); })
            .Get("Number", 0, [](ErrObject& e, Args&) { return Variant(e.number); })
            .Let("Number", 0, [](ErrObject& e, Args& a) { e.number = com::CLng(a[0]); })
            .Get("Description", 0, [](ErrObject& e, Args&) { return Variant(e.description); })
            .Let("Description", 0, [](ErrObject& e, Args& a) { e.description = com::CStr(a[0]); })
            .Get("Source", 0, [](ErrObject& e, Args&) { return Variant(e.source); })
            .Let("Source", 0, [](ErrObject& e, Args& a) { e.source = com::CStr(a[0]); })
            .Method("Clear", 0, [](ErrObject& e, Args&) { e.Clear(); })
            .Method("Raise", 1, 3, [](ErrObject&, Args& a) {
                int32_t number = com::CLng(a[0]);
                // Error 0 would read as success.
                if (number == 0) Fail(com::err::InvalidProcedureCall);
                std::string source = a.size() > 1 ? com::CStr(a[1]) : RuntimeSource();
                std::string text = a.size() > 2 ? com::CStr(a[2]) : std::string();
                if (text.empty()) text = com::DefaultDescription(number);
                if (text.empty()) text = "Unknown runtime error";
                com::Raise(number, source, text);
            });
    return &table;
}

void ErrObject::Set(const com::Error& e) {
    number = e.Number();
    description = e.Description();
    source = e.Source();
}

void ErrObject::Clear() {
    number = 0;
    description.clear();
    source.clear();
}

// ---- names ----

void NameExpr::Resolve(Frame& f, bool call, bool assigned) {
    if (kind != Kind::Unresolved) return;
    if (const Engine::Entry* e = f.engine.Find(key)) {
        if (e->proc) {
            kind = Kind::Proc;
            proc = e->proc;
        } else if (e->cls) {
            // Classes and variables share one namespace: a class's name is
            // no variable, declared or not.
            if (assigned) FailNamed(501, "Illegal assignment", name);
            FailNamed(com::err::TypeMismatch, com::DefaultDescription(com::err::TypeMismatch),
                      name);
        } else {
            kind = Kind::Global;
            global = e->var;
            readOnly = e->readOnly;
        }
        return;
    }
    // Calling a name that is nothing is VBScript's Type mismatch; without
    // Option Explicit that happens when the implicit variable is called.
    if (f.chunk.optionExplicit && !declares) {
        if (call)
            FailNamed(com::err::TypeMismatch, com::DefaultDescription(com::err::TypeMismatch),
                      name);
        FailNamed(err::VariableUndefined, "Variable is undefined", name);
    }
    if (slot >= 0) {
        kind = Kind::Local;
        return;
    }
    kind = Kind::Global;
    global = &f.engine.NewGlobal(key);
}

Variant* NameExpr::FieldStorage(Frame& f) {
    if (kind == Kind::Field) return &f.me->Fields()[static_cast<size_t>(slot)];
    return nullptr;
}

Variant& NameExpr::Variable(Frame& f) {
    if (kind == Kind::Local && !readOnly) return *f.slots[slot];
    if (kind == Kind::Global && !readOnly) return *global;
    Resolve(f, false, true);
    if (Variant* v = Storage(f); v && !readOnly) return *v;
    FailNamed(501, "Illegal assignment", name);
}

Variant NameExpr::Call(Frame& f, com::InvokeKind how) {
    switch (kind) {
        case Kind::Local:
        case Kind::Global:
        case Kind::Field: {
            Variant& v = *Storage(f);
            if (how == com::InvokeKind::Method && !v.IsObject())
                FailNamed(com::err::TypeMismatch, com::DefaultDescription(com::err::TypeMismatch),
                          name);
            if (!hasArgs && how != com::InvokeKind::Method) return v;
            // f(x) of a variable holding GetRef's answer or an object with a
            // default member calls it.
            if (v.IsObject()) return CallDefault(f, v, args, how);
            // x() of a variable that holds no array calls it: a Type mismatch,
            // as for a function that does not exist.
            if (!v.IsArray())
                FailNamed(com::err::TypeMismatch, com::DefaultDescription(com::err::TypeMismatch),
                          name);
            if (args.empty()) return v;
            return WithIndices(f, args, [&](const Variant* idx, size_t n) -> Variant {
                return Element(v, idx, n);
            });
        }
        case Kind::Proc:
            return f.engine.CallProc(*proc, f, args);
        case Kind::Builtin:
            if (errNumber && builtin == &ErrBuiltin()) return f.engine.err->number;
            return f.engine.CallBuiltin(*builtin, f, args);
        case Kind::Member:
            return CallMember(f, *f.me, name, how, args, nullptr, true);
        case Kind::Unresolved:
            break;
    }
    Resolve(f, how == com::InvokeKind::Method || hasArgs);
    return Call(f, how);
}

bool NameExpr::Locate(Frame& f, Place& p) {
    if (kind == Kind::Unresolved) Resolve(f, !args.empty());
    Variant* v = readOnly ? nullptr : Storage(f);
    if (!v) return false;
    if (!hasArgs || args.empty()) {
        p.var = v;
        p.index.clear();
        return true;
    }
    if (!v->IsArray()) return false;
    WithIndices(f, args, [&](const Variant* idx, size_t n) {
        Element(*v, idx, n);  // raises 9 for an element that is not there
        p.index = Indices(idx, n);
        return 0;
    });
    p.var = v;
    return true;
}

void NameExpr::Assign(Frame& f, Variant value, bool isSet) {
    if (kind == Kind::Unresolved) Resolve(f, false, true);
    if (kind == Kind::Member) [[unlikely]] {
        CallMember(f, *f.me, name, isSet ? com::InvokeKind::Set : com::InvokeKind::Let, args,
                   &value, true);
        return;
    }
    Variant& v = Variable(f);
    f.engine.Store(value);
    if (!hasArgs || args.empty()) {
        v = std::move(value);
        return;
    }
    WithIndices(f, args, [&](const Variant* idx, size_t n) {
        CheckNesting(value, static_cast<int>(n));
        Element(v, idx, n) = std::move(value);
        return 0;
    });
}

// ---- members ----

namespace {

std::string Describe(const Expr& e) {
    if (auto* n = dynamic_cast<const NameExpr*>(&e)) return n->name;
    if (auto* m = dynamic_cast<const MemberExpr*>(&e)) return m->name;
    return {};
}

}  // namespace

Variant CallMember(Frame& f, com::IDispatchable& d, const std::string& name, com::InvokeKind how,
                   const ExprList& args, Variant* assigned, bool inside, MemberCache* cache) {
    Args argv;
    argv.reserve(args.size() + 1);
    // Arguments that name a variable pass by reference: what the member
    // writes into them is copied back.
    std::vector<std::pair<size_t, Place>> places;
    for (size_t i = 0; i < args.size(); ++i) {
        Place p;
        if (args[i]->Locate(f, p)) {
            argv.push_back(*p.Get());
            places.emplace_back(i, std::move(p));
        } else {
            argv.push_back(args[i]->Eval(f));
        }
    }
    if (assigned) argv.push_back(std::move(*assigned));

    Variant result;
    const com::MemberTable* t = d.Members();
    auto* object = t ? nullptr : dynamic_cast<ScriptObject*>(&d);
    if (object) {
        result =
            object->Call(name, how, argv, inside || (f.me && &f.me->Class() == &object->Class()));
    } else if (t) {
        com::MemberId id;
        if (cache && cache->table == t) {
            id = cache->id;
        } else {
            id = t->Find(name);
            if (cache) *cache = {t, id};
        }
        if (id == com::UnknownMember) com::RaiseUnknownMember(name, t->ClassName());
        if (how == com::InvokeKind::Get && !argv.empty() && t->At(id).get &&
            t->At(id).get.maxArgs == 0 && !t->At(id).method) {
            // m.SubMatches(0): the property, then its value's default member
            // or element.
            Args none;
            Variant value = t->Invoke(d, id, how, none);
            return Index(value, argv);
        }
        result = t->Invoke(d, id, how, argv);
    } else {
        result = d.Invoke(name, how, argv);
    }
    for (auto& [i, p] : places)
        if (Variant* v = p.Get()) {
            CheckNesting(argv[i], static_cast<int>(p.index.size()));
            f.engine.Store(argv[i]);
            *v = std::move(argv[i]);
        }
    return result;
}

com::IDispatchable& Dispatchable(const Variant& target, const std::string& what) {
    auto* ref = target.Get<com::Ref<com::Object>>();
    if (!ref) FailNamed(com::err::ObjectRequired, "Object required", what);
    if (!*ref) Fail(com::err::ObjectVariableNotSet);
    auto* d = dynamic_cast<com::IDispatchable*>(ref->Get());
    if (!d) Fail(com::err::ObjectDoesNotSupport);
    return *d;
}

Variant CallDefault(Frame& f, const Variant& target, const ExprList& args, com::InvokeKind how) {
    Variant keep = target;  // the call may overwrite the variable that holds it
    return CallMember(f, Dispatchable(keep, {}), {}, how, args, nullptr, false);
}

Variant MemberExpr::Call(Frame& f, com::InvokeKind how, Variant* assigned) {
    Variant target = object->Eval(f);
    com::IDispatchable& d = Dispatchable(target, Describe(*object));
    return CallMember(f, d, name, how, args, assigned, false, &cache);
}

Variant Index(Variant& value, Args& argv) {
    if (value.IsObject()) return Dispatchable(value, {}).Invoke({}, com::InvokeKind::Get, argv);
    return Element(value, argv);
}

Variant IndexExpr::Eval(Frame& f) {
    Variant v = base->Eval(f);
    if (v.IsObject()) return CallDefault(f, v, args, com::InvokeKind::Get);
    return WithIndices(f, args,
                       [&](const Variant* idx, size_t n) -> Variant { return Element(v, idx, n); });
}

// ---- operators ----

namespace {

// An Integer or Long operand; wide: a Long.
bool WholeOperand(const Variant& v, int64_t& value, bool& wide) {
    if (auto* l = v.Get<int32_t>()) {
        value = *l;
        wide = true;
        return true;
    }
    if (auto* i = v.Get<int16_t>()) {
        value = *i;
        wide = false;
        return true;
    }
    return false;
}

}  // namespace

BinaryExpr::~BinaryExpr() {
    while (auto* below = dynamic_cast<BinaryExpr*>(left.get())) {
        ExprPtr next = std::move(below->left);
        left = std::move(next);
    }
}

Variant BinaryExpr::Eval(Frame& f) {
    if (chain.empty()) return Apply(f, left->Eval(f), right->Eval(f));
    Variant v = chain.front()->left->Eval(f);
    for (const BinaryExpr* e : chain) v = e->Apply(f, std::move(v), e->right->Eval(f));
    return v;
}

Variant DefaultValue(const Variant& object) {
    Args none;
    Variant v = Dispatchable(object, {}).Invoke({}, com::InvokeKind::Get, none);
    if (v.IsObject()) Fail(com::err::ObjectDoesNotSupport);
    return v;
}

Variant BinaryExpr::Apply(Frame& f, Variant a, Variant b) const {
    if (op != Op::Is) {
        if (a.IsObject() && a.ToObject()) a = DefaultValue(a);
        if (b.IsObject() && b.ToObject()) b = DefaultValue(b);
    }
    switch (op) {
        case Op::Add:
        case Op::Sub:
        case Op::Mul: {
            // Whole numbers and Doubles without the general promotion rules.
            int64_t x, y;
            bool wideX, wideY;
            if (WholeOperand(a, x, wideX) && WholeOperand(b, y, wideY)) {
                int64_t r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
                if (!wideX && !wideY && r >= INT16_MIN && r <= INT16_MAX)
                    return static_cast<int16_t>(r);
                if (r >= INT32_MIN && r <= INT32_MAX) return static_cast<int32_t>(r);
                return static_cast<double>(r);
            }
            auto* dx = a.Get<double>();
            auto* dy = b.Get<double>();
            if (dx && dy) {
                double r = op == Op::Add ? *dx + *dy : op == Op::Sub ? *dx - *dy : *dx * *dy;
                if (std::isfinite(r)) return r;
            }
            return Arith(op, a, b);
        }
        case Op::Div:
        case Op::IntDiv:
        case Op::Mod:
        case Op::Pow:
            return Arith(op, a, b);
        case Op::Concat: {
            Variant r = Concat(a, b);
            if (auto* text = r.Get<std::string>()) f.engine.Weigh(text->size());
            return r;
        }
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Gt:
        case Op::Le:
        case Op::Ge:
            return Compare(op, a, b, left->IsLiteral(), right->IsLiteral());
        case Op::Is: {
            if (!a.IsObject() || !b.IsObject()) Fail(com::err::ObjectRequired);
            return a.ToObject().Get() == b.ToObject().Get();
        }
        default:
            return Logic(op, a, b);
    }
}

Variant UnaryExpr::Eval(Frame& f) {
    Variant v = operand->Eval(f);
    if (v.IsObject() && v.ToObject()) v = DefaultValue(v);
    return isNot ? LogicNot(v) : Negate(v);
}

// ---- statements ----

Flow Block::Exec(Frame& f) const {
    for (const StmtPtr& s : stmts) {
        try {
            f.engine.Step();
            Flow flow = s->Exec(f);
            if (f.engine.HasDead()) f.engine.Drain();
            if (flow != Flow::Next) return flow;
        } catch (...) {
            f.engine.Trap(f, s->pos);
        }
    }
    return Flow::Next;
}

Flow AssignStmt::Exec(Frame& f) {
    Variant v = value->Eval(f);
    if (isSet) {
        if (!v.IsObject())
            FailNamed(com::err::ObjectRequired, "Object required", Describe(*target));
    } else if (v.IsObject()) {
        // Without Set an object gives its default value.
        v = DefaultValue(v);
    }
    if (name)
        name->Assign(f, std::move(v), isSet);
    else
        member->Call(f, isSet ? com::InvokeKind::Set : com::InvokeKind::Let, &v);
    return Flow::Next;
}

Flow CallStmt::Exec(Frame& f) {
    if (name)
        name->Call(f, com::InvokeKind::Method);
    else
        member->Call(f, com::InvokeKind::Method, nullptr);
    return Flow::Next;
}

namespace {

// A condition's outcome. Under On Error Resume Next one that fails goes on
// as VBScript does, where what fails is the jump past the code it guards:
// into an If's or a Case's branch and a loop's body, out of a loop tested
// at its end.
template <class F>
bool Met(Frame& f, F&& test, bool onError) {
    if (!f.resumeNext) return test();
    try {
        return test();
    } catch (...) {
        Failure failure = CurrentFailure();
        if (failure.fatal) throw;
        f.engine.err->Set(failure.error);
        return onError;
    }
}

}  // namespace

Flow IfStmt::Exec(Frame& f) {
    for (auto& [cond, body] : branches)
        if (Met(
                f, [&] { return Truth(cond->Eval(f)); }, true))
            return body.Exec(f);
    return otherwise.Exec(f);
}

Flow SelectStmt::Exec(Frame& f) {
    Variant s = subject->Eval(f);
    if (s.IsObject() && s.ToObject()) s = DefaultValue(s);
    bool literal = subject->IsLiteral();
    for (auto& c : cases) {
        for (auto& t : c.tests) {
            bool match = Met(
                f,
                [&] {
                    Variant v = t.value->Eval(f);
                    if (!t.upper) return Truth(Compare(t.op, s, v, literal, t.value->IsLiteral()));
                    Variant hi = t.upper->Eval(f);
                    return Truth(Compare(Op::Ge, s, v, literal, t.value->IsLiteral())) &&
                           Truth(Compare(Op::Le, s, hi, literal, t.upper->IsLiteral()));
                },
                true);
            if (match) return c.body.Exec(f);
        }
    }
    return otherwise.Exec(f);
}

namespace {

bool IsWholeType(const Variant& v) {
    return v.Get<int16_t>() || v.Get<int32_t>() || v.Get<bool>() || v.Get<com::Byte>() ||
           v.IsEmpty();
}

}  // namespace

Flow ForStmt::Exec(Frame& f) {
    Variant first = from->Eval(f);
    Variant last = to->Eval(f);
    Variant by = step ? step->Eval(f) : Variant(int16_t{1});
    for (const Variant* v : {&first, &last, &by})
        if (v->IsNull()) Fail(com::err::InvalidUseOfNull);
    Variant* counter = &var->Variable(f);
    bool whole = IsWholeType(first) && IsWholeType(last) && IsWholeType(by);
    double end = com::CDbl(last);
    double increment = com::CDbl(by);
    if (whole && !first.Get<int32_t>() && (last.Get<int32_t>() || by.Get<int32_t>()))
        first = com::CLng(first);  // the counter takes the widest of the three types
    // Currency with whole numbers counts in Currency, exactly.
    auto fixed = [](const Variant& v) { return IsWholeType(v) || v.Get<com::Currency>(); };
    bool currency = !whole && fixed(first) && fixed(last) && fixed(by);
    *counter = whole ? first : currency ? Variant(com::CCur(first)) : Variant(com::CDbl(first));
    for (;;) {
        f.engine.Step();
        double now;
        if (auto* l = counter->Get<int32_t>())
            now = *l;
        else
            now = com::CDbl(*counter);
        if (increment >= 0 ? now > end : now < end) break;
        Flow flow = body.Exec(f);
        if (flow == Flow::ExitFor) break;
        if (flow != Flow::Next) return flow;
        counter = &var->Variable(f);
        if (auto* l = counter->Get<int32_t>(); l && whole) {
            int64_t next = int64_t{*l} + static_cast<int64_t>(increment);
            if (next >= INT32_MIN && next <= INT32_MAX)
                *counter = static_cast<int32_t>(next);
            else
                *counter = static_cast<double>(next);
        } else {
            *counter = Arith(Op::Add, *counter, by);
        }
    }
    return Flow::Next;
}

Flow ForEachStmt::Exec(Frame& f) {
    Variant group_ = group->Eval(f);
    // The loop walks the elements as they were when it began.
    Variant::Array items;
    if (group_.IsArray()) {
        items = group_.Elements();  // the first index varying fastest
    } else if (auto* c = group_.IsObject() ? dynamic_cast<Collection*>(group_.ToObject().Get())
                                           : nullptr) {
        items = c->Items();
    } else {
        Fail(451, "Object not a collection");
    }
    for (const Variant& item : items) {
        f.engine.Step();
        Variant& v = var->Variable(f);
        f.engine.Store(item);
        v = item;
        Flow flow = body.Exec(f);
        if (flow == Flow::ExitFor) break;
        if (flow != Flow::Next) return flow;
    }
    return Flow::Next;
}

Flow DoStmt::Exec(Frame& f) {
    for (;;) {
        f.engine.Step();
        auto goOn = [&] { return Truth(cond->Eval(f)) != until; };
        if (cond && !atEnd && !Met(f, goOn, true)) break;
        Flow flow = body.Exec(f);
        if (flow == Flow::ExitDo && !isWhile) break;
        if (flow != Flow::Next) return flow;
        if (cond && atEnd && !Met(f, goOn, false)) break;
    }
    return Flow::Next;
}

Flow DimStmt::Exec(Frame& f) {
    std::vector<int32_t> upper;
    for (auto& b : bounds) upper.push_back(com::CLng(b->Eval(f)));
    Variant& v = var->Variable(f);
    Variant array = NewArray(upper);  // checks the bounds and the size
    f.engine.Store(array);
    Redimension(v, std::move(array), preserve);
    return Flow::Next;
}

Flow EraseStmt::Exec(Frame& f) {
    EraseArray(var->Variable(f), fixed);
    return Flow::Next;
}

Flow WithStmt::Exec(Frame& f) {
    f.with.push_back(object->Eval(f));
    struct Pop {
        Frame& f;
        ~Pop() { f.with.pop_back(); }
    } pop{f};
    return body.Exec(f);
}

Flow ConstStmt::Exec(Frame& f) {
    Variant v = value->Eval(f);
    var->Resolve(f, false);
    Variant& target = var->kind == NameExpr::Kind::Local ? *f.slots[var->slot] : *var->global;
    target = std::move(v);
    return Flow::Next;
}

Flow OnErrorStmt::Exec(Frame& f) {
    f.resumeNext = resumeNext;
    f.engine.err->Clear();
    return Flow::Next;
}

// ---- the engine ----

Engine::Engine() : err(com::New<ErrObject>()) {}
Engine::~Engine() {
    BreakCycles();
}

const Engine::Entry* Engine::Find(const std::string& key) const {
    auto it = names_.find(key);
    return it == names_.end() ? nullptr : &it->second;
}

Variant& Engine::NewGlobal(const std::string& key) {
    Variant& v = vars_.emplace_back();
    names_[key] = Entry{&v, false, nullptr};
    return v;
}

void Engine::AddObject(std::string_view name, com::Ref<com::Object> object) {
    std::string key = com::LowerAscii(name);
    if (names_.count(key))
        Fail(457, "This key is already associated with an element of this collection");
    NewGlobal(key) = Variant(std::move(object));
    names_[key].readOnly = true;
}

void Engine::Commit(Chunk& c) {
    for (auto& p : c.procs)
        if (names_.count(p->key)) SyntaxError(p->pos, 1041, "Name redefined: '" + p->name + "'");
    for (auto& g : c.globals) {
        auto it = names_.find(g.key);
        bool taken = it != names_.end() &&
                     (it->second.proc || it->second.cls || it->second.readOnly || g.isConst);
        // Classes and variables share one namespace.
        for (auto& k : c.classes) taken = taken || k->key == g.key;
        if (taken) SyntaxError(g.pos, 1041, "Name redefined: '" + g.name + "'");
    }
    for (auto& k : c.classes)
        if (names_.count(k->key)) SyntaxError({}, 1041, "Name redefined: '" + k->name + "'");
    for (auto& p : c.procs) names_[p->key] = Entry{nullptr, false, p.get()};
    for (auto& k : c.classes) names_[k->key] = Entry{nullptr, false, nullptr, k.get()};
    for (auto& g : c.globals) {
        if (names_.count(g.key)) continue;
        NewGlobal(g.key);
        names_[g.key].readOnly = g.isConst;
    }
}

void Engine::AddCode(std::string_view code, bool keepWithoutProcs) {
    auto chunk = std::make_unique<Chunk>();
    Parser(*this, code, *chunk).Parse();
    Commit(*chunk);
    Chunk& c = *chunk;
    chunks_.push_back(std::move(chunk));
    // Statements that define no procedure are not needed once they ran.
    struct Drop {
        Engine& e;
        const Chunk* chunk;
        ~Drop() {
            if (!chunk) return;
            auto& list = e.chunks_;
            for (auto it = list.end(); it != list.begin();)
                if ((--it)->get() == chunk) {
                    list.erase(it);
                    break;
                }
        }
    } drop{*this, !keepWithoutProcs && c.procs.empty() && c.classes.empty() ? &c : nullptr};
    Begin();
    struct End {
        Engine& e;
        ~End() { e.End(); }
    } end{*this};
    Frame f{*this, nullptr, c};
    c.top.Exec(f);
}

Variant Engine::Run(std::string_view name, Args& args) {
    const Entry* e = Find(com::LowerAscii(name));
    if (!e || !e->proc) {
        throw Failure{com::Error(com::err::ObjectDoesNotSupport,
                                 com::DefaultDescription(com::err::ObjectDoesNotSupport) + ": '" +
                                     std::string(name) + "'",
                                 RuntimeSource()),
                      {}};
    }
    const Proc& p = *e->proc;
    if (args.size() != p.byRef.size())
        throw Failure{
            com::Error(com::err::WrongNumberOfArguments,
                       com::DefaultDescription(com::err::WrongNumberOfArguments), RuntimeSource()),
            {}};
    std::vector<Variant*> slots(args.size());
    for (size_t i = 0; i < args.size(); ++i) slots[i] = &args[i];
    Begin();
    struct End {
        Engine& e;
        ~End() { e.End(); }
    } end{*this};
    return CallProc(p, slots.data());
}

void Engine::Begin() {
    // A call the host makes from inside a running script shares its clock.
    if (runs_++ == 0) {
        started_ = win::TickCount();
        steps_ = 0;
        nextCheck_ = 4096;
        stackBase_ = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        hooks_.Begin();
    }
}

void Engine::End() {
    // Terminators of objects the run released last, within its time.
    if (runs_ == 1 && HasDead()) try {
            Drain();
        } catch (...) {
        }
    if (--runs_ == 0) {
        stackBase_ = 0;
        hooks_.End();
    }
}

void Engine::CheckTime() {
    if (timeout_ < 0) return;
    uint32_t elapsed = win::TickCount() - started_;
    if (elapsed >= static_cast<uint32_t>(timeout_))
        throw Failure{com::Error(err::TimedOut, "Script timed out", RuntimeSource()), {}, true};
}

size_t Engine::Footprint(const Variant& v) {
    if (auto* s = v.Get<std::string>()) return sizeof(Variant) + s->size();
    auto* a = v.Get<Variant::Array>();
    if (!a) return sizeof(Variant);
    size_t total = sizeof(Variant);
    for (const Variant& e : *a) total += Footprint(e);
    return total;
}

void Engine::Measure() {
    size_t total = pending_;
    pending_ = 0;
    for (const Variant& v : vars_) total += Footprint(v);
    for (const Instance* i : live_) {
        total += sizeof(Instance) + sizeof(ScriptObject);
        for (const Variant& v : i->fields) total += Footprint(v);
    }
    for (auto [values, count] : storage_)
        for (size_t i = 0; i < count; ++i) total += Footprint(values[i]);
    if (total > MaxScriptMemory) Fail(com::err::OutOfMemory);
}

void Engine::Trap(Frame& f, Pos pos) {
    Failure failure = CurrentFailure();
    if (failure.pos.line == 0) failure.pos = pos;
    if (f.resumeNext && !failure.fatal) {
        err->Set(failure.error);
        return;
    }
    throw failure;
}

Variant Engine::CallProc(const Proc& p, Frame& caller, const ExprList& args, ScriptObject* me) {
    size_t n = p.byRef.size();
    if (args.size() != n) Fail(com::err::WrongNumberOfArguments);
    Variant temps[8];
    Variant* slots[8];
    std::vector<Variant> moreTemps;
    std::vector<Variant*> moreSlots;
    Variant* temp = temps;
    Variant** argSlots = slots;
    if (n > 8) {
        moreTemps.resize(n);
        moreSlots.resize(n);
        temp = moreTemps.data();
        argSlots = moreSlots.data();
    }
    std::vector<std::pair<size_t, Place>> writeBack;
    Storage storage(*this, temp, n);
    for (size_t i = 0; i < n; ++i) {
        Place place;
        if (p.byRef[i] && args[i]->Locate(caller, place)) {
            if (place.index.empty()) {
                argSlots[i] = place.var;
                continue;
            }
            // An array element: passed through a copy that is written back.
            temp[i] = *place.Get();
            writeBack.emplace_back(i, place);
        } else {
            temp[i] = args[i]->Eval(caller);
        }
        Store(temp[i]);
        argSlots[i] = &temp[i];
    }
    Variant result = CallProc(p, argSlots, me);
    for (auto& [i, place] : writeBack)
        if (Variant* v = place.Get()) {
            CheckNesting(temp[i], static_cast<int>(place.index.size()));
            Store(temp[i]);
            *v = std::move(temp[i]);
        }
    return result;
}

Variant Engine::CallProc(const Proc& p, Variant** argSlots, ScriptObject* me) {
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (depth_ >= MaxCallDepth ||
        (stackBase_ && stackBase_ > here && stackBase_ - here > MaxStackBytes))
        Fail(err::OutOfStackSpace, "Out of stack space");
    ++depth_;
    struct Leave {
        int32_t& depth;
        ~Leave() { --depth; }
    } leave{depth_};

    size_t count = static_cast<size_t>(p.slotCount);
    Variant local[8];
    Variant* slot[8];
    std::vector<Variant> moreLocal;
    std::vector<Variant*> moreSlot;
    Variant* own = local;
    Variant** slots = slot;
    if (count > 8) {
        moreLocal.resize(count);
        moreSlot.resize(count);
        own = moreLocal.data();
        slots = moreSlot.data();
    }
    size_t params = p.byRef.size();
    Storage storage(*this, own, count);
    for (size_t i = 0; i < count; ++i) {
        if (i < params && p.byRef[i]) {
            slots[i] = argSlots[i];
        } else {
            if (i < params) {
                Store(*argSlots[i]);
                own[i] = *argSlots[i];
            }
            slots[i] = &own[i];
        }
    }
    Frame f{*this, slots, *p.chunk};
    f.proc = &p;
    f.me = me;
    p.body.Exec(f);
    return p.isFunction ? std::move(own[p.resultSlot]) : Variant();
}

Variant Engine::CallBuiltin(const Builtin& b, Frame& f, const ExprList& args) {
    if (static_cast<int>(args.size()) < b.minArgs ||
        (b.maxArgs >= 0 && static_cast<int>(args.size()) > b.maxArgs))
        Fail(com::err::WrongNumberOfArguments);
    Args values;
    values.reserve(args.size());
    size_t bytes = 0;
    for (auto& a : args) {
        values.push_back(a->Eval(f));
        if (auto* text = values.back().Get<std::string>()) bytes += text->size();
        if (auto* o = values.back().Get<com::Ref<com::Object>>();
            o && !b.takesObjects && o->Get() == err.Get())
            values.back() = err->number;
    }
    Frame* outer = std::exchange(caller_, &f);
    struct Restore {
        Frame*& at;
        Frame* was;
        ~Restore() { at = was; }
    } restore{caller_, outer};
    Variant result = b.fn(*this, values);
    if (auto* text = result.Get<std::string>()) bytes += text->size();
    Weigh(bytes);
    return result;
}

}  // namespace script::detail

// The interpreter: compiled code as a tree of nodes whose names are resolved
// to slots (locals by index, globals by a pointer found once per node), and
// the engine state they run against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CallHooks.h"
#include "Failure.h"
#include "Lexer.h"
#include "com/Dispatch.h"
#include "com/Variant.h"
#include "script/ScriptControl.h"

namespace script::detail {

using com::Variant;
using Args = std::vector<Variant>;

class Engine;
class ScriptObject;
struct Instance;
struct Chunk;
struct Proc;
struct ClassDef;

// One running procedure (or the statements of a chunk outside procedures).
struct Frame {
    Frame(Engine& e, Variant** s, const Chunk& c) : engine(e), slots(s), chunk(c) {}
    Engine& engine;
    Variant** slots;  // the procedure's locals; by-reference parameters point at the caller's
    const Chunk& chunk;
    bool resumeNext = false;
    const Proc* proc = nullptr;  // the running procedure: Execute and Eval see its locals
    ScriptObject* me = nullptr;  // the object a class's procedure runs for
    std::vector<Variant> with;   // the objects of the With blocks being run, outermost first
};

// A variable or one element of an array variable: what a by-reference
// argument refers to. An element is found again after the call, since the
// callee may have resized the array.
struct Place {
    Variant* var = nullptr;
    std::vector<int32_t> index;  // empty: the variable itself
    Variant* Get() const;
};

struct Expr {
    Pos pos;
    int32_t depth = 1;      // of the tree below: evaluation recurses this deep
    int32_t operators = 0;  // binary operators below, outside argument lists
    virtual ~Expr() = default;
    virtual Variant Eval(Frame& f) = 0;
    virtual bool IsLiteral() const { return false; }
    // The place this expression names, for passing by reference.
    virtual bool Locate(Frame&, Place&) { return false; }
};
using ExprPtr = std::unique_ptr<Expr>;
using ExprList = std::vector<ExprPtr>;

struct Builtin {
    const char* name;
    int16_t minArgs;
    int16_t maxArgs;
    Variant (*fn)(Engine& engine, Args& args);
    bool takesObjects = false;  // else Err passed to it gives its Number
};
const Builtin* FindBuiltin(std::string_view lowerName);
// A built-in constant.
template <int16_t Value>
Variant IntegerConstant(Engine&, Args&) {
    return Value;
}
template <int32_t Value>
Variant LongConstant(Engine&, Args&) {
    return Value;
}
// Built-ins kept beside what they serve.
std::span<const Builtin> PromptBuiltins();
std::span<const Builtin> StringBuiltins();
std::span<const Builtin> FormatBuiltins();
std::span<const Builtin> ByteBuiltins();
const Builtin& ErrBuiltin();
// Names of VBScript this engine refuses: the sandbox's forbidden functions,
// which reach files or other programs. nullptr when the name is none of them.
const char* RefusalOf(std::string_view lowerName);

struct NameExpr : Expr {
    // Field and Member: of the object a class's procedure runs for.
    enum class Kind : uint8_t { Unresolved, Local, Global, Proc, Builtin, Field, Member };

    std::string name;  // as written
    std::string key;   // lower case
    ExprList args;
    bool hasArgs = false;    // written with an argument list
    bool declares = false;   // a ReDim of the procedure declares the name
    bool errNumber = false;  // a value is wanted: Err gives its Number, not the object

    Kind kind = Kind::Unresolved;
    bool readOnly = false;
    // Local and Field; for an unresolved name in a procedure, its implicit local.
    int32_t slot = -1;
    Variant* global = nullptr;
    const Proc* proc = nullptr;
    const Builtin* builtin = nullptr;

    Variant Eval(Frame& f) override { return Call(f, com::InvokeKind::Get); }
    bool Locate(Frame& f, Place& p) override;
    Variant Call(Frame& f, com::InvokeKind kind);
    void Assign(Frame& f, Variant value, bool isSet);
    // The variable itself (not an element), resolving the name; raises
    // Illegal assignment (501) for a constant or a procedure.
    Variant& Variable(Frame& f);
    // Where a Local, Global or Field lives; nullptr for the other kinds.
    Variant* Storage(Frame& f) {
        if (kind == Kind::Local) return f.slots[slot];
        if (kind == Kind::Global) return global;
        return FieldStorage(f);
    }
    Variant* FieldStorage(Frame& f);
    // Binds the name to a global or procedure of the engine, or to an
    // implicit variable; `call`: the name is being called; `assigned`: a
    // value is being stored in it.
    void Resolve(Frame& f, bool call, bool assigned = false);
};

// The member a call site found for the last class it saw.
struct MemberCache {
    const com::MemberTable* table = nullptr;
    com::MemberId id = com::UnknownMember;
};
// Calls a member of an object with arguments passed by reference where they
// name a variable; `assigned`: the value of a Let or Set. Inside: called by
// the class's own code, which reaches its Private members.
Variant CallMember(Frame& f, com::IDispatchable& d, const std::string& name, com::InvokeKind how,
                   const ExprList& args, Variant* assigned, bool inside,
                   MemberCache* cache = nullptr);
// The object a value holds: 424 for a value that is none, 91 for Nothing.
com::IDispatchable& Dispatchable(const Variant& target, const std::string& what);
// value(args) with the arguments evaluated: an object's default member or
// an array's element.
Variant Index(Variant& value, Args& argv);
// What an object stands for in an expression: its default member's value
// (438 for an object without one).
Variant DefaultValue(const Variant& object);
// obj(args): the object's default member.
Variant CallDefault(Frame& f, const Variant& target, const ExprList& args, com::InvokeKind how);

// Me: the object a class's procedure runs for.
struct MeExpr : Expr {
    Variant Eval(Frame& f) override;
};

// The object of an enclosing With block: .Member
struct WithExpr : Expr {
    size_t level = 0;
    Variant Eval(Frame& f) override;
};

// New ClassName: a class of the script's own, or RegExp.
struct NewExpr : Expr {
    std::string name;
    std::string key;
    Variant Eval(Frame& f) override;
};

struct MemberExpr : Expr {
    ExprPtr object;
    std::string name;
    ExprList args;
    bool hasArgs = false;  // written with an argument list
    MemberCache cache;

    Variant Eval(Frame& f) override { return Call(f, com::InvokeKind::Get, nullptr); }
    Variant Call(Frame& f, com::InvokeKind kind, Variant* assigned);
};

struct IndexExpr : Expr {
    ExprPtr base;
    ExprList args;
    Variant Eval(Frame& f) override;
};

struct LiteralExpr : Expr {
    Variant value;
    Variant Eval(Frame&) override { return value; }
    bool IsLiteral() const override { return !value.IsObject(); }
};

// (x): a value, never a place, so x passes by value.
struct ParenExpr : Expr {
    ExprPtr inner;
    Variant Eval(Frame& f) override { return inner->Eval(f); }
};

enum class Op : uint8_t {
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Pow,
    Concat,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Is,
    And,
    Or,
    Xor,
    Eqv,
    Imp,
};

struct BinaryExpr : Expr {
    Op op;
    ExprPtr left, right;
    // The operators of a left-leaning chain ending here, innermost first:
    // evaluated in a loop, and freed in one, so that a long chain costs no
    // stack. Only the outermost node of a chain holds it.
    std::vector<BinaryExpr*> chain;
    ~BinaryExpr() override;
    Variant Eval(Frame& f) override;
    Variant Apply(Frame& f, Variant a, Variant b) const;
};

struct UnaryExpr : Expr {
    bool isNot = false;  // Not, else negation
    ExprPtr operand;
    Variant Eval(Frame& f) override;
};

// ---- statements ----

enum class Flow : uint8_t { Next, ExitFor, ExitDo, ExitProc };

struct Stmt {
    Pos pos;
    virtual ~Stmt() = default;
    virtual Flow Exec(Frame& f) = 0;
};
using StmtPtr = std::unique_ptr<Stmt>;

struct Block {
    std::vector<StmtPtr> stmts;
    Flow Exec(Frame& f) const;
};

struct Proc {
    std::string name;
    std::string key;
    bool isFunction = false;  // a Function or Property Get: has a result
    bool isProperty = false;
    std::vector<bool> byRef;
    int32_t slotCount = 0;  // parameters first, then the result (a Function), then locals
    int32_t resultSlot = -1;
    Block body;
    Pos pos;
    const Chunk* chunk = nullptr;
    const ClassDef* cls = nullptr;  // the class whose member this is
    // Names of the locals by lower-case name, for Execute and Eval.
    std::unordered_map<std::string, int32_t> locals;
};

// A class of the script: its fields and members by lower-case name.
struct ClassDef {
    std::string name;
    std::string key;
    struct Field {
        std::string name;
        std::vector<int32_t> bounds;  // an array field: its upper bounds (none: Dim a())
        bool isArray = false;
    };
    std::vector<Field> fields;
    struct Member {
        std::string name;
        bool isPublic = true;
        int32_t field = -1;         // a field, else procedures
        const Proc* get = nullptr;  // Property Get or Function
        const Proc* let = nullptr;
        const Proc* set = nullptr;
        const Proc* method = nullptr;  // Sub or Function
    };
    std::unordered_map<std::string, Member> members;
    std::string defaultKey;  // the Default member, if any
    const Proc* initialize = nullptr;
    const Proc* terminate = nullptr;
    std::vector<std::unique_ptr<Proc>> procs;
};

// The code of one AddCode or ExecuteStatement.
struct Chunk {
    bool optionExplicit = false;
    std::vector<std::unique_ptr<Proc>> procs;
    Block top;
    // Names declared outside procedures: Dim, ReDim and Const.
    struct Global {
        std::string name;
        std::string key;
        bool isConst = false;
        Pos pos;
    };
    std::vector<Global> globals;
    std::vector<std::unique_ptr<ClassDef>> classes;
    ExprPtr expression;  // the code of Eval
};

// ---- the engine ----

// VBScript's Err: the last error trapped by On Error Resume Next.
class ErrObject : public com::IDispatchable {
public:
    const com::MemberTable* Members() const noexcept override;
    void Set(const com::Error& e);
    void Clear();

    int32_t number = 0;
    std::string description;
    std::string source;
};

class Engine {
public:
    Engine();
    ~Engine();

    struct Entry {
        Variant* var = nullptr;  // a global variable, constant or added object
        bool readOnly = false;
        const Proc* proc = nullptr;
        const ClassDef* cls = nullptr;
    };
    const Entry* Find(const std::string& key) const;
    Variant& NewGlobal(const std::string& key);

    void AddObject(std::string_view name, com::Ref<com::Object> object);
    void AddCode(std::string_view code, bool keepWithoutProcs);
    Variant Run(std::string_view name, Args& args);

    void SetTimeout(int32_t ms) { timeout_ = ms; }
    void SetMemoryLimit(size_t bytes) { hooks_.memoryLimit = bytes; }
    // Raises the time-out when the call's time is up (for long work the
    // script's calls do).
    void CheckTimeNow() { CheckTime(); }
    bool Running() const { return runs_ > 0; }

    // Counts a step and checks the clock now and then.
    void Step(uint64_t count = 1) {
        steps_ += count;
        if (steps_ >= nextCheck_) {
            nextCheck_ = steps_ + 4096;
            CheckTime();
        }
    }
    // Counts work on text and arrays by its size, so that a few steps over
    // large values cannot run far past the time-out between checks.
    void Weigh(size_t bytes) {
        if (bytes >= 1024) Step(bytes >> 10);
    }
    Variant CallProc(const Proc& proc, Frame& caller, const ExprList& args,
                     ScriptObject* me = nullptr);
    Variant CallProc(const Proc& proc, Variant** argSlots, ScriptObject* me = nullptr);
    Variant CallBuiltin(const Builtin& b, Frame& f, const ExprList& args);
    // A call into the script from outside it (an object's member, GetRef's
    // reference): a run of its own when none is going on.
    Variant Invoke(const Proc& proc, Variant** argSlots, ScriptObject* me);
    // GetRef: a reference to a procedure by name (5 for none).
    Variant ProcReference(const std::string& name);

    // Accounts for a value about to be stored in a variable, an element or
    // a temporary of a call: now and then measures what all of them hold
    // and raises Out of memory (7) past MaxScriptMemory.
    void Store(const Variant& v) {
        size_t bytes = Footprint(v);
        Weigh(bytes);
        pending_ += bytes;
        if (pending_ >= MeasureEvery) Measure();
    }
    // Storage of running procedures that Measure counts.
    struct Storage {
        Engine& e;
        Storage(Engine& engine, const Variant* values, size_t count) : e(engine) {
            e.storage_.emplace_back(values, count);
        }
        ~Storage() { e.storage_.pop_back(); }
    };
    static size_t Footprint(const Variant& v);

    // In a catch block: hands the current failure to On Error Resume Next
    // or throws it on, located at pos.
    void Trap(Frame& f, Pos pos);

    // A new object of a script class, its Class_Initialize run.
    Variant Instantiate(const ClassDef& cls);
    // An object whose last reference went: its terminator runs, and it is
    // freed, after the statement that released it (Drain).
    void Bury(std::unique_ptr<Instance> instance);
    bool HasDead() const { return !graveyard_.empty(); }
    void Drain();

    // Compiles and runs text: Execute (in the caller's scope), ExecuteGlobal
    // and Eval.
    void ExecuteText(Frame& caller, const std::string& code, bool global);
    Variant EvalText(Frame& caller, const std::string& code);
    // The frame of the statement calling a built-in.
    Frame* CallerFrame() const { return caller_; }

    // Objects of the engine hold this to find it while it lives.
    std::weak_ptr<Engine*> Life() const { return life_; }

    void SetPrompter(std::shared_ptr<Prompter> p) { prompter_ = std::move(p); }
    Prompter* GetPrompter() const { return prompter_.get(); }

    com::Ref<ErrObject> err;
    float lastRnd = 0;

private:
    void BreakCycles();
    // Out of stack space (28) when the run's stack passed MaxStackBytes.
    void CheckStack() const;
    void CheckTime();
    void Begin();
    void End();
    void Commit(Chunk& chunk);

    std::unordered_map<std::string, Entry> names_;
    std::deque<Variant> vars_;  // stable addresses: nodes keep pointers to globals
    std::vector<std::unique_ptr<Chunk>> chunks_;
    int32_t timeout_ = 10000;
    uint32_t started_ = 0;
    uint64_t steps_ = 0;
    uint64_t nextCheck_ = 4096;
    int32_t depth_ = 0;
    int32_t runs_ = 0;
    uintptr_t stackBase_ = 0;  // frame address where the outermost call began
    size_t pending_ = 0;       // bytes stored since the last measure
    CallHooks hooks_{*this};
    std::vector<std::pair<const Variant*, size_t>> storage_;
    // Objects of script classes: the engine while it lives, those alive, and
    // those released whose terminators are still to run.
    std::shared_ptr<Engine*> life_ = std::make_shared<Engine*>(this);
    std::unordered_set<Instance*> live_;
    std::vector<std::unique_ptr<Instance>> graveyard_;
    bool draining_ = false;
    Frame* caller_ = nullptr;
    std::shared_ptr<Prompter> prompter_;
    static constexpr size_t MeasureEvery = size_t{64} << 20;
    void Measure();
};

// Stack a run may use below its first call, whatever MaxCallDepth allows.
inline constexpr uintptr_t MaxStackBytes = 2 << 20;

// Arrays within arrays: copying and freeing them recurses once per level.
inline constexpr int MaxArrayNesting = 64;
// Raises Out of memory (7) when v, stored `levelsAbove` levels down in an
// array, would nest arrays deeper than MaxArrayNesting.
void CheckNesting(const Variant& v, int levelsAbove);

// Raises Out of string space (14) when a string of `size` bytes would pass the limit.
void CheckStringSize(size_t size);
// VBScript's limit on the dimensions of an array.
inline constexpr size_t MaxRank = 60;
// An array of the given upper bounds (each from -1), all Empty; no bounds:
// a dynamic array without dimensions (Dim a()).
Variant NewArray(const std::vector<int32_t>& upper);
// The element of an array value at the given indices; raises 9 and 13.
Variant& Element(Variant& array, const Variant* indices, size_t count);
Variant& Element(Variant& array, const Args& indices);
std::vector<int32_t> Indices(const Variant* indices, size_t count);
// Dimensions of an array (13 for anything else) and the upper bound of
// dimension `dim` from 1 (9 when there is none).
int32_t Rank(const Variant& array);
int32_t UpperBound(const Variant& array, int32_t dim);
// ReDim: v becomes `fresh`, or with Preserve keeps its elements where only
// the last dimension changes (9 otherwise).
void Redimension(Variant& v, Variant fresh, bool preserve);
// Erase: a fixed array's elements become Empty, a dynamic array loses its
// dimensions.
void EraseArray(Variant& v, bool fixed);

// An object of the engine's own that For Each walks: RegExp's matches.
class Collection {
public:
    virtual ~Collection() = default;
    virtual Args Items() const = 0;
};

// A new RegExp object.
Variant NewRegExp(Engine& engine);

// The failure the current exception stands for.
Failure CurrentFailure();

}  // namespace script::detail

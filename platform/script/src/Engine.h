// The interpreter: compiled code as a tree of nodes whose names are resolved
// to slots (locals by index, globals by a pointer found once per node), and
// the engine state they run against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "CallHooks.h"
#include "Failure.h"
#include "Lexer.h"
#include "com/Dispatch.h"
#include "com/Variant.h"

namespace script::detail {

using com::Variant;
using Args = std::vector<Variant>;

class Engine;
struct Chunk;
struct Proc;

// One running procedure (or the statements of a chunk outside procedures).
struct Frame {
    Engine& engine;
    Variant** slots;  // the procedure's locals; by-reference parameters point at the caller's
    const Chunk& chunk;
    bool resumeNext = false;
};

// A variable or one element of an array variable: what a by-reference
// argument refers to. An element is found again after the call, since the
// callee may have resized the array.
struct Place {
    Variant* var = nullptr;
    int count = 0;
    int32_t index[2] = {0, 0};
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
};
const Builtin* FindBuiltin(std::string_view lowerName);
const Builtin& ErrBuiltin();
// Names of VBScript this engine refuses: the sandbox's forbidden functions and
// the features it lacks. nullptr when the name is none of them.
const char* RefusalOf(std::string_view lowerName);

struct NameExpr : Expr {
    enum class Kind : uint8_t { Unresolved, Local, Global, Proc, Builtin };

    std::string name;  // as written
    std::string key;   // lower case
    ExprList args;
    bool hasArgs = false;    // written with an argument list
    bool declares = false;   // a ReDim of the procedure declares the name
    bool errNumber = false;  // not followed by a member: Err gives its Number

    Kind kind = Kind::Unresolved;
    bool readOnly = false;
    int32_t slot = -1;  // Local; for an unresolved name in a procedure, its implicit local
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
    // Binds the name to a global or procedure of the engine, or to an
    // implicit variable; `call`: the name is being called.
    void Resolve(Frame& f, bool call);
};

struct MemberExpr : Expr {
    ExprPtr object;
    std::string name;
    ExprList args;
    bool hasArgs = false;  // written with an argument list
    // The member found for the last class seen here.
    const com::MemberTable* table = nullptr;
    com::MemberId id = com::UnknownMember;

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
    bool isFunction = false;
    std::vector<bool> byRef;
    int32_t slotCount = 0;  // parameters first, then the result (a Function), then locals
    int32_t resultSlot = -1;
    Block body;
    Pos pos;
    const Chunk* chunk = nullptr;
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
    Variant CallProc(const Proc& proc, Frame& caller, const ExprList& args);
    Variant CallProc(const Proc& proc, Variant** argSlots);
    Variant CallBuiltin(const Builtin& b, Frame& f, const ExprList& args);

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

    com::Ref<ErrObject> err;
    float lastRnd = 0;

private:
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
// An array of the given upper bounds (one or two, each from -1), all Empty.
Variant NewArray(const std::vector<int32_t>& upper);
// The element of an array value at the given indices; raises 9 and 13.
Variant& Element(Variant& array, const Args& indices);

// The failure the current exception stands for.
Failure CurrentFailure();

}  // namespace script::detail

#include "Parser.h"

#include <algorithm>
#include <unordered_set>

#include "Nodes.h"
#include "script/ScriptControl.h"

namespace script::detail {

namespace {

// Words that cannot name a variable.
bool IsReserved(const std::string& key) {
    static const std::unordered_set<std::string> words = {
        "and",    "byref",  "byval", "call",     "case",    "const",  "dim",   "do",     "each",
        "else",   "elseif", "empty", "end",      "eqv",     "exit",   "false", "for",    "function",
        "if",     "imp",    "in",    "is",       "loop",    "mod",    "next",  "not",    "nothing",
        "null",   "on",     "or",    "preserve", "private", "public", "redim", "select", "set",
        "step",   "sub",    "then",  "to",       "true",    "until",  "wend",  "while",  "xor",
        "option", "class",  "with",  "property", "erase",   "stop",   "goto",  "let",    "resume",
        "new",    "rem",    "me"};
    return words.count(key) != 0;
}

// Statements of VBScript that this engine does not have.
bool IsUnsupportedStatement(const std::string& key) {
    // Not VBScript's either: it has On Error GoTo 0 and Resume Next only.
    static const std::unordered_set<std::string> words = {"goto", "resume"};
    return words.count(key) != 0;
}

// Evaluation recurses as deep as the expression tree is, but for chains of
// operators (see Binary).
constexpr int32_t MaxDepth = 1000;
// Stack the parser's recursion may use; the address sanitizer's frames are
// several times larger.
#ifdef __SANITIZE_ADDRESS__
constexpr uintptr_t MaxParseStack = 4 << 20;
#else
constexpr uintptr_t MaxParseStack = 1 << 20;
#endif

int32_t DepthOf(const ExprList& list) {
    int32_t d = 0;
    for (auto& e : list) d = std::max(d, e->depth);
    return d;
}

void Deepen(Expr& parent, int32_t childDepth) {
    parent.depth = std::max(parent.depth, childDepth + 1);
    if (parent.depth > MaxDepth) SyntaxError(parent.pos, 1002, "Expression too complex");
}

}  // namespace

Parser::Parser(const Engine& engine, std::string_view text, Chunk& out, const Proc* host)
    : engine_(engine), tokens_(Tokenize(text)), chunk_(out), host_(host) {}

// ---- tokens ----

bool Parser::IsWord(const Token& t, std::string_view word) {
    return t.kind == Tok::Name && com::SameName(t.text, word);
}

bool Parser::AtWord(std::string_view word) const {
    return IsWord(Peek(), word);
}

bool Parser::AtSymbol(std::string_view s) const {
    return Peek().kind == Tok::Symbol && Peek().text == s;
}

bool Parser::AcceptWord(std::string_view word) {
    if (!AtWord(word)) return false;
    ++at_;
    return true;
}

bool Parser::AcceptSymbol(std::string_view s) {
    if (!AtSymbol(s)) return false;
    ++at_;
    return true;
}

void Parser::ExpectWord(std::string_view word) {
    if (!AcceptWord(word)) Error("Expected '" + std::string(word) + "'");
}

void Parser::ExpectSymbol(std::string_view s) {
    if (!AcceptSymbol(s)) Error("Expected '" + std::string(s) + "'");
}

void Parser::Error(const std::string& description, int32_t number) const {
    SyntaxError(Peek().pos, number, description);
}

bool Parser::AtStatementEnd() const {
    const Token& t = Peek();
    return t.kind == Tok::Newline || t.kind == Tok::End || (inlineIf_ > 0 && IsWord(t, "Else"));
}

void Parser::EndStatement() {
    if (inlineIf_ > 0 && AtWord("Else")) return;
    if (Peek().kind != Tok::Newline && Peek().kind != Tok::End)
        Error("Expected end of statement", 1025);
    if (Peek().kind == Tok::Newline) ++at_;
}

void Parser::SkipNewlines() {
    while (Peek().kind == Tok::Newline) ++at_;
}

std::string Parser::Identifier() {
    const Token& t = Peek();
    if (t.kind != Tok::Name) Error("Expected identifier", 1010);
    std::string key = com::LowerAscii(t.text);
    if (IsUnsupportedStatement(key)) Error("Syntax error: '" + t.text + "' is not supported");
    if (IsReserved(key)) Error("Expected identifier", 1010);
    ++at_;
    return t.text;
}

// ---- chunk and procedures ----

void Parser::Parse() {
    stackBase_ = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    Scope top;
    scope_ = &top;
    SkipNewlines();
    if (AtWord("Option")) {
        ++at_;
        ExpectWord("Explicit");
        chunk_.optionExplicit = true;
        EndStatement();
    }
    for (;;) {
        SkipNewlines();
        if (Peek().kind == Tok::End) break;
        if (AtWord("Public") || AtWord("Private")) {
            const Token& next = tokens_[at_ + 1];
            if (IsWord(next, "Sub") || IsWord(next, "Function")) ++at_;
        }
        if (AtWord("Sub") || AtWord("Function")) {
            ParseProc(nullptr, true, false);
            continue;
        }
        if (AtWord("Class")) {
            ParseClass();
            continue;
        }
        if (AtWord("Option")) Error("'Option Explicit' must be the first statement", 1002);
        if (AtWord("End") || AtWord("Next") || AtWord("Loop") || AtWord("Wend") || AtWord("Else") ||
            AtWord("ElseIf") || AtWord("Case"))
            Error("Expected statement", 1024);
        ParseStatement(chunk_.top);
    }
    scope_ = nullptr;
    Resolve(top);
    for (auto& s : procScopes_) Resolve(*s);
}

void Parser::ParseExpression() {
    stackBase_ = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    Scope top;
    scope_ = &top;
    chunk_.expression = ParseExpr();
    if (Peek().kind == Tok::Newline) ++at_;
    if (Peek().kind != Tok::End) Error("Expected end of statement", 1025);
    scope_ = nullptr;
    Resolve(top);
}

void Parser::ParseClass() {
    Pos pos = Peek().pos;
    ++at_;
    auto cls = std::make_unique<ClassDef>();
    cls->name = Identifier();
    cls->key = com::LowerAscii(cls->name);
    for (auto& k : chunk_.classes)
        if (k->key == cls->key) SyntaxError(pos, 1041, "Name redefined: '" + cls->name + "'");
    EndStatement();
    for (;;) {
        SkipNewlines();
        if (AcceptWord("End")) {
            ExpectWord("Class");
            EndStatement();
            break;
        }
        if (Peek().kind == Tok::End) Error("Expected 'End Class'", 1002);
        bool isPublic = true, isDefault = false, access = false;
        if (AcceptWord("Public")) {
            access = true;
            isDefault = AcceptWord("Default");
        } else if (AcceptWord("Private")) {
            access = true;
            isPublic = false;
        }
        if (AtWord("Sub") || AtWord("Function") || AtWord("Property")) {
            ParseProc(cls.get(), isPublic, isDefault);
            continue;
        }
        if (isDefault) Error("Expected 'Function', 'Sub' or 'Property'", 1002);
        if (!AcceptWord("Dim") && !access)
            Error("Expected 'Dim', 'Public', 'Private', 'Sub', 'Function' or 'Property'", 1002);
        ParseFields(*cls, isPublic);
    }
    for (auto& p : chunk_.procs)
        if (p->key == cls->key) SyntaxError(pos, 1041, "Name redefined: '" + cls->name + "'");
    chunk_.classes.push_back(std::move(cls));
}

void Parser::ParseFields(ClassDef& cls, bool isPublic) {
    do {
        Pos at = Peek().pos;
        ClassDef::Field field;
        field.name = Identifier();
        std::string key = com::LowerAscii(field.name);
        if (AcceptSymbol("(")) {
            field.isArray = true;
            if (!AcceptSymbol(")")) {
                do {
                    const Token& t = Peek();
                    if (t.kind != Tok::Number) Error("Expected integer constant", 1045);
                    field.bounds.push_back(com::CLng(t.value));
                    ++at_;
                } while (AcceptSymbol(","));
                ExpectSymbol(")");
                if (field.bounds.size() > MaxRank) SyntaxError(at, 1002, "Too many dimensions");
            }
        }
        if (cls.members.count(key)) SyntaxError(at, 1041, "Name redefined: '" + field.name + "'");
        ClassDef::Member& m = cls.members[key];
        m.name = field.name;
        m.isPublic = isPublic;
        m.field = static_cast<int32_t>(cls.fields.size());
        cls.fields.push_back(std::move(field));
    } while (AcceptSymbol(","));
    EndStatement();
}

void Parser::ParseProc(ClassDef* cls, bool isPublic, bool isDefault) {
    Pos pos = Peek().pos;
    enum { Sub, Function, Get, Let, Set } what = AtWord("Function") ? Function : Sub;
    if (AtWord("Property")) {
        if (!cls) Error("Syntax error: 'Property' outside a class", 1002);
        ++at_;
        what = AtWord("Get") ? Get : AtWord("Let") ? Let : AtWord("Set") ? Set : Sub;
        if (what == Sub) Error("Expected 'Get', 'Let' or 'Set'", 1002);
    }
    bool isFunction = what == Function || what == Get;
    ++at_;
    auto proc = std::make_unique<Proc>();
    proc->pos = pos;
    proc->isFunction = isFunction;
    proc->isProperty = what == Get || what == Let || what == Set;
    proc->name = Identifier();
    proc->key = com::LowerAscii(proc->name);
    proc->chunk = &chunk_;
    proc->cls = cls;
    if (!cls)
        for (auto& p : chunk_.procs)
            if (p->key == proc->key) SyntaxError(pos, 1041, "Name redefined: '" + proc->name + "'");

    auto scope = std::make_unique<Scope>();
    scope->proc = proc.get();
    if (AcceptSymbol("(")) {
        if (!AcceptSymbol(")")) {
            do {
                bool byRef = true;
                if (AcceptWord("ByVal"))
                    byRef = false;
                else
                    AcceptWord("ByRef");
                Pos at = Peek().pos;
                std::string name = Identifier();
                if (AcceptSymbol("(")) ExpectSymbol(")");
                Declare(*scope, name, at, false);
                proc->byRef.push_back(byRef);
            } while (AcceptSymbol(","));
            ExpectSymbol(")");
        }
    }
    if ((what == Let || what == Set) && proc->byRef.empty())
        Error("Property Let and Set take the assigned value as their last argument", 1002);
    if (isFunction) proc->resultSlot = proc->slotCount++;
    EndStatement();

    Scope* outer = scope_;
    int outerWith = std::exchange(withDepth_, 0);
    scope_ = scope.get();
    ParseBlock(proc->body, {"End"});
    scope_ = outer;
    withDepth_ = outerWith;
    ExpectWord("End");
    ExpectWord(proc->isProperty ? "Property" : isFunction ? "Function" : "Sub");
    EndStatement();
    procScopes_.push_back(std::move(scope));
    if (!cls) {
        chunk_.procs.push_back(std::move(proc));
        return;
    }
    ClassDef::Member& m = cls->members[proc->key];
    if (m.name.empty()) {
        m.name = proc->name;
        m.isPublic = isPublic;
    }
    const Proc*& slot = what == Get ? m.get : what == Let ? m.let : what == Set ? m.set : m.method;
    if (m.field >= 0 || slot || (what == Get && m.method) || (what == Function && m.get))
        SyntaxError(pos, 1041, "Name redefined: '" + proc->name + "'");
    slot = proc.get();
    if (isDefault) {
        if (!cls->defaultKey.empty() && cls->defaultKey != proc->key)
            SyntaxError(pos, 1052, "Cannot have multiple default property/method in a Class");
        cls->defaultKey = proc->key;
    }
    if (what == Sub && proc->byRef.empty()) {
        if (proc->key == "class_initialize") cls->initialize = proc.get();
        if (proc->key == "class_terminate") cls->terminate = proc.get();
    }
    cls->procs.push_back(std::move(proc));
}

// Declares a name in a scope: a local slot in a procedure, a global of the
// chunk outside.
void Parser::Declare(Scope& scope, const std::string& name, Pos pos, bool isConst) {
    std::string key = com::LowerAscii(name);
    if (scope.proc) {
        if (scope.locals.count(key) || key == scope.proc->key)
            SyntaxError(pos, 1041, "Name redefined: '" + name + "'");
        scope.locals[key] = {scope.proc->slotCount++, isConst};
        return;
    }
    for (auto& g : chunk_.globals)
        if (g.key == key) {
            if (isConst || g.isConst) SyntaxError(pos, 1041, "Name redefined: '" + name + "'");
            return;
        }
    chunk_.globals.push_back({name, key, isConst, pos});
}

// ---- statements ----

void Parser::ParseBlock(Block& block, std::initializer_list<std::string_view> ends) {
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (++nesting_ > MaxNesting || (stackBase_ > here && stackBase_ - here > MaxParseStack))
        Error("Statements nested too deeply", 1002);
    for (;;) {
        SkipNewlines();
        if (Peek().kind == Tok::End) break;
        bool done = false;
        for (auto e : ends)
            if (AtWord(e)) done = true;
        if (done) break;
        if (AtWord("Sub") || AtWord("Function") ||
            ((AtWord("Public") || AtWord("Private")) &&
             (IsWord(tokens_[at_ + 1], "Sub") || IsWord(tokens_[at_ + 1], "Function"))))
            Error("Procedures cannot be nested", 1002);
        if (AtWord("End") || AtWord("Next") || AtWord("Loop") || AtWord("Wend") || AtWord("Else") ||
            AtWord("ElseIf") || AtWord("Case"))
            Error("Expected statement", 1024);
        ParseStatement(block);
    }
    --nesting_;
}

void Parser::ParseStatement(Block& block) {
    const Token& t = Peek();
    Pos pos = t.pos;
    if (t.kind == Tok::Symbol && t.text == "." && withDepth_ > 0) {
        ParseAssignOrCall(block);
        return;
    }
    if (t.kind != Tok::Name) Error("Expected statement", 1024);
    std::string key = com::LowerAscii(t.text);
    if (IsUnsupportedStatement(key)) Error("Syntax error: '" + t.text + "' is not supported", 1002);

    if (key == "dim" || key == "public" || key == "private") {
        ++at_;
        if (key != "dim" && AcceptWord("Const")) {
            // Public and Private declare names of the script, not of a procedure.
            if (scope_->proc) SyntaxError(pos, 1002, "Syntax error");
            ParseConst(block);
            return;
        }
        ParseDim(block, pos);
    } else if (key == "redim") {
        ++at_;
        ParseReDim(block, pos);
    } else if (key == "const") {
        ++at_;
        ParseConst(block);
    } else if (key == "set") {
        ++at_;
        auto s = std::make_unique<AssignStmt>();
        s->pos = pos;
        s->isSet = true;
        s->target = ParseTarget();
        Target(*s, s->target.get());
        ExpectSymbol("=");
        s->value = ParseExpr();
        // Set x = Err takes the object, not its number.
        if (auto* n = dynamic_cast<NameExpr*>(s->value.get())) n->errNumber = false;
        block.stmts.push_back(std::move(s));
        EndStatement();
    } else if (key == "call") {
        ++at_;
        auto s = std::make_unique<CallStmt>();
        s->pos = pos;
        s->call = ParsePostfix();
        Target(*s, s->call.get());
        if (!dynamic_cast<NameExpr*>(s->call.get()) && !dynamic_cast<MemberExpr*>(s->call.get()))
            Error("Expected procedure call", 1002);
        block.stmts.push_back(std::move(s));
        EndStatement();
    } else if (key == "stop") {
        // A breakpoint for a debugger; there is none.
        ++at_;
        EndStatement();
    } else if (key == "let") {
        ++at_;
        ParseAssignOrCall(block);
    } else if (key == "with") {
        ++at_;
        auto s = std::make_unique<WithStmt>();
        s->pos = pos;
        s->object = ParseExpr();
        if (auto* n = dynamic_cast<NameExpr*>(s->object.get())) n->errNumber = false;
        EndStatement();
        ++withDepth_;
        ParseBlock(s->body, {"End"});
        --withDepth_;
        ExpectWord("End");
        ExpectWord("With");
        block.stmts.push_back(std::move(s));
        EndStatement();
    } else if (key == "erase") {
        ++at_;
        do {
            auto s = std::make_unique<EraseStmt>();
            s->pos = pos;
            Pos at = Peek().pos;
            std::string name = Identifier();
            s->fixed = scope_->fixed.count(com::LowerAscii(name)) != 0;
            s->var = MakeName(name, at);
            block.stmts.push_back(std::move(s));
        } while (AcceptSymbol(","));
        EndStatement();
    } else if (key == "if") {
        ParseIf(block);
    } else if (key == "select") {
        ParseSelect(block);
    } else if (key == "for") {
        ParseFor(block);
    } else if (key == "do") {
        ParseDo(block);
    } else if (key == "while") {
        ParseWhile(block);
    } else if (key == "exit") {
        ParseExit(block);
    } else if (key == "on") {
        ++at_;
        ExpectWord("Error");
        auto s = std::make_unique<OnErrorStmt>();
        s->pos = pos;
        if (AcceptWord("Resume")) {
            ExpectWord("Next");
            s->resumeNext = true;
        } else if (AcceptWord("GoTo")) {
            if (!(Peek().kind == Tok::Number && Peek().value == Variant(int16_t{0})))
                Error("Syntax error: only 'On Error GoTo 0' is supported", 1002);
            ++at_;
        } else {
            Error("Expected 'Resume' or 'GoTo'", 1002);
        }
        block.stmts.push_back(std::move(s));
        EndStatement();
    } else if (key == "option") {
        Error("'Option Explicit' must be the first statement", 1002);
    } else {
        ParseAssignOrCall(block);
    }
}

void Parser::ParseDim(Block& block, Pos pos) {
    do {
        Pos at = Peek().pos;
        std::string name = Identifier();
        Declare(*scope_, name, at, false);
        // Dim a() declares a dynamic array without dimensions.
        if (AcceptSymbol("(")) {
            auto s = std::make_unique<DimStmt>();
            s->pos = pos;
            s->var = MakeName(name, at);
            if (!AcceptSymbol(")")) {
                s->bounds = ParseList();
                ExpectSymbol(")");
                scope_->fixed.insert(com::LowerAscii(name));
            }
            if (s->bounds.size() > MaxRank) SyntaxError(at, 1002, "Too many dimensions");
            block.stmts.push_back(std::move(s));
        }
    } while (AcceptSymbol(","));
    EndStatement();
}

void Parser::ParseReDim(Block& block, Pos pos) {
    bool preserve = AcceptWord("Preserve");
    do {
        Pos at = Peek().pos;
        std::string name = Identifier();
        auto s = std::make_unique<DimStmt>();
        s->pos = pos;
        s->preserve = preserve;
        s->var = MakeName(name, at);
        if (scope_->proc)
            scope_->redims[com::LowerAscii(name)] = true;
        else
            Declare(*scope_, name, at, false);
        ExpectSymbol("(");
        s->bounds = ParseList();
        ExpectSymbol(")");
        if (s->bounds.size() > MaxRank) SyntaxError(at, 1002, "Too many dimensions");
        block.stmts.push_back(std::move(s));
    } while (AcceptSymbol(","));
    EndStatement();
}

void Parser::ParseConst(Block& block) {
    do {
        Pos at = Peek().pos;
        std::string name = Identifier();
        Declare(*scope_, name, at, true);
        auto s = std::make_unique<ConstStmt>();
        s->pos = at;
        s->var = MakeName(name, at);
        ExpectSymbol("=");
        s->value = ParseExpr();
        block.stmts.push_back(std::move(s));
    } while (AcceptSymbol(","));
    EndStatement();
}

ExprPtr Parser::ParseTarget() {
    ExprPtr target = ParsePostfix();
    if (!dynamic_cast<NameExpr*>(target.get()) && !dynamic_cast<MemberExpr*>(target.get()))
        Error("Syntax error: cannot assign to this expression", 1002);
    return target;
}

void Parser::ParseAssignOrCall(Block& block) {
    Pos pos = Peek().pos;
    ExprPtr target = ParsePostfix();
    if (AcceptSymbol("=")) {
        if (!dynamic_cast<NameExpr*>(target.get()) && !dynamic_cast<MemberExpr*>(target.get()))
            SyntaxError(pos, 1002, "Syntax error: cannot assign to this expression");
        auto s = std::make_unique<AssignStmt>();
        s->pos = pos;
        s->target = std::move(target);
        Target(*s, s->target.get());
        s->value = ParseExpr();
        block.stmts.push_back(std::move(s));
        EndStatement();
        return;
    }
    auto* name = dynamic_cast<NameExpr*>(target.get());
    auto* member = dynamic_cast<MemberExpr*>(target.get());
    if (!name && !member) SyntaxError(pos, 1002, "Expected statement");
    ExprList& args = name ? name->args : member->args;
    bool parens = name ? name->hasArgs : member->hasArgs;
    if (name) name->hasArgs = true;
    if (parens) {
        // Foo (x) and Foo (x), y: the parentheses belong to the first
        // argument, which therefore passes by value.
        if (args.size() > 1) SyntaxError(pos, 1044, "Cannot use parentheses when calling a Sub");
        if (args.size() == 1) {
            auto paren = std::make_unique<ParenExpr>();
            paren->pos = args[0]->pos;
            paren->inner = std::move(args[0]);
            args[0] = AtStatementEnd() ? std::move(paren) : ParseExpr(std::move(paren));
            while (AcceptSymbol(",")) args.push_back(ParseExpr());
        }
    } else if (!AtStatementEnd()) {
        args = ParseList(true);
    }
    auto s = std::make_unique<CallStmt>();
    s->pos = pos;
    s->call = std::move(target);
    Target(*s, s->call.get());
    block.stmts.push_back(std::move(s));
    EndStatement();
}

void Parser::ParseIf(Block& block) {
    auto s = std::make_unique<IfStmt>();
    s->pos = Peek().pos;
    ++at_;
    ExprPtr cond = ParseExpr();
    ExpectWord("Then");
    if (Peek().kind == Tok::Newline && !Peek().colon) {
        ++at_;
        Block body;
        ParseBlock(body, {"ElseIf", "Else", "End"});
        s->branches.emplace_back(std::move(cond), std::move(body));
        for (;;) {
            if (AcceptWord("ElseIf")) {
                ExprPtr c = ParseExpr();
                ExpectWord("Then");
                // Statements may follow on the same line.
                if (Peek().kind == Tok::Newline) ++at_;
                Block b;
                ParseBlock(b, {"ElseIf", "Else", "End"});
                s->branches.emplace_back(std::move(c), std::move(b));
            } else if (AcceptWord("Else")) {
                if (Peek().kind == Tok::Newline) ++at_;
                ParseBlock(s->otherwise, {"End"});
                if (!AtWord("End")) Error("Expected 'End If'", 1014);
            } else {
                break;
            }
        }
        ExpectWord("End");
        ExpectWord("If");
        block.stmts.push_back(std::move(s));
        EndStatement();
        return;
    }
    // One line: If c Then a : b Else d : e
    ++inlineIf_;
    Block body;
    ParseInline(body);
    s->branches.emplace_back(std::move(cond), std::move(body));
    if (AcceptWord("Else")) ParseInline(s->otherwise);
    --inlineIf_;
    block.stmts.push_back(std::move(s));
    if (Peek().kind == Tok::Newline) ++at_;
}

// The statements of a one-line If up to Else or the end of the line.
void Parser::ParseInline(Block& block) {
    for (;;) {
        while (Peek().kind == Tok::Newline && Peek().colon) ++at_;
        if (AtWord("Else") || Peek().kind == Tok::End ||
            (Peek().kind == Tok::Newline && !Peek().colon))
            break;
        if (AtWord("End") || AtWord("ElseIf")) Error("Expected statement", 1024);
        ParseStatement(block);
        // ParseStatement consumed the separator; a line break ends the If.
        if (at_ > 0 && tokens_[at_ - 1].kind == Tok::Newline && !tokens_[at_ - 1].colon) {
            --at_;
            break;
        }
    }
}

void Parser::ParseSelect(Block& block) {
    auto s = std::make_unique<SelectStmt>();
    s->pos = Peek().pos;
    ++at_;
    ExpectWord("Case");
    s->subject = ParseExpr();
    EndStatement();
    SkipNewlines();
    while (AcceptWord("Case")) {
        if (AcceptWord("Else")) {
            EndStatement();
            ParseBlock(s->otherwise, {"End"});
            break;
        }
        SelectStmt::Case c;
        do {
            SelectStmt::Test t;
            if (AcceptWord("Is")) {
                static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq},  {"<>", Op::Ne},
                                                                 {"<", Op::Lt},  {">", Op::Gt},
                                                                 {"<=", Op::Le}, {">=", Op::Ge}};
                bool found = false;
                for (auto& [text, op] : ops)
                    if (AcceptSymbol(text)) {
                        t.op = op;
                        found = true;
                        break;
                    }
                if (!found) Error("Expected comparison operator", 1002);
                t.value = ParseExpr();
            } else {
                t.value = ParseExpr();
                if (AcceptWord("To")) t.upper = ParseExpr();
            }
            c.tests.push_back(std::move(t));
        } while (AcceptSymbol(","));
        EndStatement();
        ParseBlock(c.body, {"Case", "End"});
        s->cases.push_back(std::move(c));
    }
    ExpectWord("End");
    ExpectWord("Select");
    block.stmts.push_back(std::move(s));
    EndStatement();
}

void Parser::ParseFor(Block& block) {
    Pos pos = Peek().pos;
    ++at_;
    if (AcceptWord("Each")) {
        auto s = std::make_unique<ForEachStmt>();
        s->pos = pos;
        Pos at = Peek().pos;
        s->var = MakeName(Identifier(), at);
        ExpectWord("In");
        s->group = ParseExpr();
        EndStatement();
        ++loops_;
        ParseBlock(s->body, {"Next"});
        --loops_;
        ExpectWord("Next");
        if (!AtStatementEnd()) Identifier();
        block.stmts.push_back(std::move(s));
        EndStatement();
        return;
    }
    auto s = std::make_unique<ForStmt>();
    s->pos = pos;
    Pos at = Peek().pos;
    s->var = MakeName(Identifier(), at);
    ExpectSymbol("=");
    s->from = ParseExpr();
    ExpectWord("To");
    s->to = ParseExpr();
    if (AcceptWord("Step")) s->step = ParseExpr();
    EndStatement();
    ++loops_;
    ParseBlock(s->body, {"Next"});
    --loops_;
    ExpectWord("Next");
    if (!AtStatementEnd()) Identifier();
    block.stmts.push_back(std::move(s));
    EndStatement();
}

void Parser::ParseDo(Block& block) {
    auto s = std::make_unique<DoStmt>();
    s->pos = Peek().pos;
    ++at_;
    if (AtWord("While") || AtWord("Until")) {
        s->until = AtWord("Until");
        ++at_;
        s->cond = ParseExpr();
    }
    EndStatement();
    ++doLoops_;
    ParseBlock(s->body, {"Loop"});
    --doLoops_;
    ExpectWord("Loop");
    if (AtWord("While") || AtWord("Until")) {
        if (s->cond) Error("Syntax error: the loop has a condition already", 1002);
        s->until = AtWord("Until");
        ++at_;
        s->cond = ParseExpr();
        s->atEnd = true;
    }
    block.stmts.push_back(std::move(s));
    EndStatement();
}

void Parser::ParseWhile(Block& block) {
    auto s = std::make_unique<DoStmt>();
    s->pos = Peek().pos;
    ++at_;
    s->cond = ParseExpr();
    EndStatement();
    s->isWhile = true;
    ParseBlock(s->body, {"Wend"});
    ExpectWord("Wend");
    block.stmts.push_back(std::move(s));
    EndStatement();
}

void Parser::ParseExit(Block& block) {
    auto s = std::make_unique<ExitStmt>();
    s->pos = Peek().pos;
    ++at_;
    if (AcceptWord("For")) {
        if (loops_ == 0) SyntaxError(s->pos, 1039, "Invalid 'exit' statement");
        s->flow = Flow::ExitFor;
    } else if (AcceptWord("Do")) {
        if (doLoops_ == 0) SyntaxError(s->pos, 1039, "Invalid 'exit' statement");
        s->flow = Flow::ExitDo;
    } else if (AcceptWord("Sub")) {
        if (!scope_->proc || scope_->proc->isFunction || scope_->proc->isProperty)
            SyntaxError(s->pos, 1039, "Invalid 'exit' statement");
        s->flow = Flow::ExitProc;
    } else if (AcceptWord("Function")) {
        if (!scope_->proc || !scope_->proc->isFunction || scope_->proc->isProperty)
            SyntaxError(s->pos, 1039, "Invalid 'exit' statement");
        s->flow = Flow::ExitProc;
    } else if (AcceptWord("Property")) {
        if (!scope_->proc || !scope_->proc->isProperty)
            SyntaxError(s->pos, 1039, "Invalid 'exit' statement");
        s->flow = Flow::ExitProc;
    } else {
        Error("Expected 'Do', 'For', 'Function', 'Property' or 'Sub'", 1002);
    }
    block.stmts.push_back(std::move(s));
    EndStatement();
}

// ---- expressions ----

ExprList Parser::ParseList(bool omissible) {
    ExprList list;
    do {
        // f(a, , b): an argument left out passes Empty, which the built-ins
        // take for their default.
        if (omissible && (AtSymbol(",") || AtSymbol(")") || AtStatementEnd())) {
            auto e = std::make_unique<LiteralExpr>();
            e->pos = Peek().pos;
            list.push_back(std::move(e));
            continue;
        }
        list.push_back(ParseExpr());
        // Err as an argument is the object: LogError Err reads e.Number and
        // e.Description.
        if (auto* n = dynamic_cast<NameExpr*>(list.back().get()); omissible && n)
            n->errNumber = false;
    } while (AcceptSymbol(","));
    return list;
}

ExprPtr Parser::Binary(Op op, ExprPtr left, ExprPtr right, Pos pos) {
    auto e = std::make_unique<BinaryExpr>();
    e->pos = pos;
    e->op = op;
    // A chain of operators evaluates in a loop down its left operands, so
    // only what stands to the right of each deepens the recursion.
    auto* chain = dynamic_cast<BinaryExpr*>(left.get());
    if (chain) e->chain = std::move(chain->chain);
    e->chain.push_back(e.get());
    e->depth = std::max(chain ? left->depth : left->depth + 1, right->depth + 1);
    e->operators = left->operators + right->operators + 1;
    e->left = std::move(left);
    e->right = std::move(right);
    if (e->depth > MaxDepth || e->operators > MaxOperators)
        SyntaxError(pos, 1002, "Expression too complex");
    return e;
}

void Parser::Nest() {
    // Recursion of the parser, whatever the shape of the code, stays within
    // a bound of stack.
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (++nesting_ > MaxNesting || (stackBase_ > here && stackBase_ - here > MaxParseStack))
        Error("Expression too complex", 1002);
}

ExprPtr Parser::ParseExpr(ExprPtr seed) {
    Nest();
    ExprPtr e = ParseBinary(0, std::move(seed));
    --nesting_;
    return e;
}

namespace {

// Levels of the binary operators from the loosest: Imp, Eqv, Xor, Or, And,
// (Not), comparison, &, + -, Mod, \, * /; -1 for a token that is none.
constexpr int NotLevel = 5;

int LevelOf(const Token& t, Op& op) {
    struct Entry {
        const char* text;
        Op op;
        int level;
        bool word;
    };
    static const Entry entries[] = {
        {"Imp", Op::Imp, 0, true},   {"Eqv", Op::Eqv, 1, true},     {"Xor", Op::Xor, 2, true},
        {"Or", Op::Or, 3, true},     {"And", Op::And, 4, true},     {"Is", Op::Is, 6, true},
        {"=", Op::Eq, 6, false},     {"<>", Op::Ne, 6, false},      {"<=", Op::Le, 6, false},
        {">=", Op::Ge, 6, false},    {"<", Op::Lt, 6, false},       {">", Op::Gt, 6, false},
        {"&", Op::Concat, 7, false}, {"+", Op::Add, 8, false},      {"-", Op::Sub, 8, false},
        {"Mod", Op::Mod, 9, true},   {"\\", Op::IntDiv, 10, false}, {"*", Op::Mul, 11, false},
        {"/", Op::Div, 11, false},
    };
    if (t.kind != Tok::Name && t.kind != Tok::Symbol) return -1;
    for (const Entry& e : entries)
        if (e.word ? t.kind == Tok::Name && com::SameName(t.text, e.text)
                   : t.kind == Tok::Symbol && t.text == e.text) {
            op = e.op;
            return e.level;
        }
    return -1;
}

}  // namespace

// Operators of at least `minLevel`, by precedence climbing: the recursion
// goes one level deeper only where a tighter operator follows a looser one.
ExprPtr Parser::ParseBinary(int minLevel, ExprPtr seed) {
    ExprPtr left;
    if (minLevel <= NotLevel && !seed && AtWord("Not")) {
        Nest();
        auto e = std::make_unique<UnaryExpr>();
        e->pos = Peek().pos;
        ++at_;
        e->isNot = true;
        e->operand = ParseBinary(NotLevel, nullptr);
        Deepen(*e, e->operand->depth);
        e->operators = e->operand->operators;
        --nesting_;
        left = std::move(e);
    } else {
        left = ParseUnary(std::move(seed));
    }
    for (;;) {
        Op op{};
        int level = LevelOf(Peek(), op);
        if (level < minLevel) return left;
        Pos pos = Peek().pos;
        ++at_;
        ExprPtr right = ParseBinary(level + 1, nullptr);
        if (op == Op::Is)  // e Is Err compares the objects
            for (Expr* side : {left.get(), right.get()})
                if (auto* n = dynamic_cast<NameExpr*>(side)) n->errNumber = false;
        left = Binary(op, std::move(left), std::move(right), pos);
    }
}

ExprPtr Parser::ParseUnary(ExprPtr seed) {
    if (!seed && (AtSymbol("-") || AtSymbol("+"))) {
        Nest();
        Pos pos = Peek().pos;
        bool negate = AtSymbol("-");
        ++at_;
        ExprPtr operand = ParseUnary(nullptr);
        --nesting_;
        if (!negate) return operand;
        auto e = std::make_unique<UnaryExpr>();
        e->pos = pos;
        e->operand = std::move(operand);
        Deepen(*e, e->operand->depth);
        e->operators = e->operand->operators;
        return e;
    }
    ExprPtr left = seed ? std::move(seed) : ParsePrimary();
    while (AtSymbol("^")) {
        Pos pos = Peek().pos;
        ++at_;
        // The exponent may carry its own sign: 2 ^ -1.
        ExprPtr right;
        if (AtSymbol("-")) {
            auto e = std::make_unique<UnaryExpr>();
            e->pos = Peek().pos;
            ++at_;
            e->operand = ParsePrimary();
            Deepen(*e, e->operand->depth);
            right = std::move(e);
        } else {
            right = ParsePrimary();
        }
        left = Binary(Op::Pow, std::move(left), std::move(right), pos);
    }
    return left;
}

ExprPtr Parser::ParsePrimary() {
    const Token& t = Peek();
    Pos pos = t.pos;
    if (t.kind == Tok::Number || t.kind == Tok::String) {
        auto e = std::make_unique<LiteralExpr>();
        e->pos = pos;
        e->value = t.value;
        ++at_;
        return e;
    }
    if (t.kind == Tok::Symbol && t.text == "(") {
        ++at_;
        auto e = std::make_unique<ParenExpr>();
        e->pos = pos;
        e->inner = ParseExpr();
        Deepen(*e, e->inner->depth);
        e->operators = e->inner->operators;
        ExpectSymbol(")");
        return e;
    }
    if (t.kind == Tok::Name) {
        static const std::pair<const char*, Variant> constants[] = {{"True", Variant(true)},
                                                                    {"False", Variant(false)},
                                                                    {"Empty", Variant()},
                                                                    {"Null", Variant::Null()},
                                                                    {"Nothing", Variant(nullptr)}};
        for (auto& [word, value] : constants)
            if (IsWord(t, word)) {
                auto e = std::make_unique<LiteralExpr>();
                e->pos = pos;
                e->value = value;
                ++at_;
                return e;
            }
        if (IsWord(t, "New")) {
            ++at_;
            if (Peek().kind != Tok::Name) Error("Expected identifier", 1010);
            auto e = std::make_unique<NewExpr>();
            e->pos = pos;
            e->name = Peek().text;
            e->key = com::LowerAscii(e->name);
            ++at_;
            return e;
        }
        return ParsePostfix();
    }
    if (t.kind == Tok::Symbol && t.text == "." && withDepth_ > 0) return ParsePostfix();
    Error("Expected expression", 1023);
}

// A name followed by member accesses and argument lists: a.b(1).c
ExprPtr Parser::ParsePostfix() {
    Pos pos = Peek().pos;
    size_t first = at_;
    ExprPtr e;
    if (AtSymbol(".")) {
        // .Member inside With: of the innermost With's object.
        if (withDepth_ == 0) Error("Invalid or unqualified reference", 1002);
        auto w = std::make_unique<WithExpr>();
        w->pos = pos;
        w->level = static_cast<size_t>(withDepth_ - 1);
        e = std::move(w);
    } else if (AtWord("Me")) {
        ++at_;
        if (!scope_->proc || !scope_->proc->cls)
            SyntaxError(pos, 1002, "Invalid use of 'Me' keyword");
        auto me = std::make_unique<MeExpr>();
        me->pos = pos;
        e = std::move(me);
    } else {
        std::string name = Identifier();
        auto n = MakeName(name, pos);
        NameExpr* raw = n.get();
        e = std::move(n);
        if (AtSymbol("(")) {
            raw->hasArgs = true;
            raw->args = ParseArgs();
            Deepen(*raw, DepthOf(raw->args));
        }
        // Err alone stands for Err.Number, its default property, where a
        // value is wanted.
        raw->errNumber = !AtSymbol(".");
    }
    for (;;) {
        // Inside With, a blank before the dot starts a new operand: in
        // c.Add .X the argument is the With object's X.
        if (AtSymbol(".") && !(withDepth_ > 0 && Peek().spaced && at_ != first)) {
            ++at_;
            auto m = std::make_unique<MemberExpr>();
            m->pos = Peek().pos;
            if (Peek().kind != Tok::Name) Error("Expected identifier", 1010);
            m->name = Peek().text;
            ++at_;
            m->object = std::move(e);
            if (AtSymbol("(")) {
                m->args = ParseArgs();
                m->hasArgs = true;
            }
            Deepen(*m, std::max(m->object->depth, DepthOf(m->args)));
            e = std::move(m);
        } else if (AtSymbol("(")) {
            auto ix = std::make_unique<IndexExpr>();
            ix->pos = Peek().pos;
            ix->base = std::move(e);
            ix->args = ParseArgs();
            Deepen(*ix, std::max(ix->base->depth, DepthOf(ix->args)));
            e = std::move(ix);
        } else {
            return e;
        }
    }
}

ExprList Parser::ParseArgs() {
    ExpectSymbol("(");
    ExprList args;
    if (!AcceptSymbol(")")) {
        args = ParseList(true);
        ExpectSymbol(")");
    }
    return args;
}

std::unique_ptr<NameExpr> Parser::MakeName(const std::string& name, Pos pos) {
    auto n = std::make_unique<NameExpr>();
    n->pos = pos;
    n->name = name;
    n->key = com::LowerAscii(name);
    scope_->names.push_back(n.get());
    return n;
}

// ---- names ----

// A name inside a class's procedure that is one of the class's members.
bool Parser::BindMember(const ClassDef* cls, NameExpr& n) {
    if (!cls) return false;
    auto m = cls->members.find(n.key);
    if (m == cls->members.end()) return false;
    n.kind = m->second.field >= 0 ? NameExpr::Kind::Field : NameExpr::Kind::Member;
    n.slot = m->second.field;
    return true;
}

void Parser::Resolve(Scope& scope) {
    if (scope.proc)
        for (auto& [key, local] : scope.locals) scope.proc->locals.emplace(key, local.slot);
    std::unordered_set<std::string> declared;
    for (auto& g : chunk_.globals) declared.insert(g.key);
    for (auto& p : chunk_.procs) declared.insert(p->key);
    for (auto& k : chunk_.classes) declared.insert(k->key);
    auto shadowed = [&](const std::string& key) {
        return declared.count(key) || engine_.Find(key);
    };
    for (NameExpr* n : scope.names) {
        if (scope.proc) {
            auto it = scope.locals.find(n->key);
            if (it != scope.locals.end()) {
                n->kind = NameExpr::Kind::Local;
                n->slot = it->second.slot;
                n->readOnly = it->second.isConst;
                continue;
            }
            if (scope.proc->isFunction && n->key == scope.proc->key && !n->hasArgs) {
                n->kind = NameExpr::Kind::Local;
                n->slot = scope.proc->resultSlot;
                continue;
            }
            if (BindMember(scope.proc->cls, *n)) continue;
        } else if (host_) {
            // Execute inside a procedure: its locals, and in a class its members.
            auto it = host_->locals.find(n->key);
            if (it != host_->locals.end()) {
                n->kind = NameExpr::Kind::Local;
                n->slot = it->second;
                continue;
            }
            if (BindMember(host_->cls, *n)) continue;
        }
        if (!shadowed(n->key)) {
            if (const Builtin* b = FindBuiltin(n->key)) {
                n->kind = NameExpr::Kind::Builtin;
                n->builtin = b;
                continue;
            }
            if (const char* why = RefusalOf(n->key))
                SyntaxError(n->pos, 1002, "'" + n->name + "' " + why);
        }
        if (scope.proc) {
            n->declares = scope.redims.count(n->key) != 0;
            auto [it, added] = scope.implicit.emplace(n->key, 0);
            if (added) it->second = scope.proc->slotCount++;
            n->slot = it->second;
        }
    }
    // Implicit locals too are the procedure's for Execute and Eval.
    if (scope.proc)
        for (auto& [key, slot] : scope.implicit)
            if (!shadowed(key)) scope.proc->locals.emplace(key, slot);
}

}  // namespace script::detail

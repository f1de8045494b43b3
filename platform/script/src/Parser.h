// Compiles script text into a Chunk: statements and procedures with their
// names resolved to local slots, built-ins, or globals found when first run.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Engine.h"

namespace script::detail {

class Parser {
public:
    // Raises a Failure with the line and column of the first syntax error.
    // host: the procedure whose locals code run by Execute sees.
    Parser(const Engine& engine, std::string_view text, Chunk& out, const Proc* host = nullptr);
    void Parse();
    // The text is one expression (Eval's): into out.expression.
    void ParseExpression();

private:
    struct Local {
        int32_t slot;
        bool isConst;
    };
    struct Scope {
        Proc* proc = nullptr;  // nullptr: the chunk's statements outside procedures
        std::unordered_map<std::string, Local> locals;
        std::unordered_map<std::string, int32_t> implicit;
        // Names a ReDim declares unless a global of that name exists.
        std::unordered_map<std::string, bool> redims;
        // Arrays declared with their bounds: Erase keeps the bounds.
        std::unordered_set<std::string> fixed;
        std::vector<NameExpr*> names;
    };

    const Token& Peek() const { return tokens_[at_]; }
    static bool IsWord(const Token& t, std::string_view word);
    bool AtWord(std::string_view word) const;
    bool AtSymbol(std::string_view s) const;
    bool AcceptWord(std::string_view word);
    bool AcceptSymbol(std::string_view s);
    void ExpectWord(std::string_view word);
    void ExpectSymbol(std::string_view s);
    [[noreturn]] void Error(const std::string& description, int32_t number = 1002) const;
    bool AtStatementEnd() const;
    void EndStatement();
    void SkipNewlines();
    std::string Identifier();

    void ParseProc(ClassDef* cls, bool isPublic, bool isDefault);
    void ParseClass();
    void ParseFields(ClassDef& cls, bool isPublic);
    void Declare(Scope& scope, const std::string& name, Pos pos, bool isConst);
    void ParseBlock(Block& block, std::initializer_list<std::string_view> ends);
    void ParseStatement(Block& block);
    void ParseDim(Block& block, Pos pos);
    void ParseReDim(Block& block, Pos pos);
    void ParseConst(Block& block);
    ExprPtr ParseTarget();
    void ParseAssignOrCall(Block& block);
    void ParseIf(Block& block);
    void ParseInline(Block& block);
    void ParseSelect(Block& block);
    void ParseFor(Block& block);
    void ParseDo(Block& block);
    void ParseWhile(Block& block);
    void ParseExit(Block& block);

    // Expressions between commas; omissible: a call's arguments, some left out.
    ExprList ParseList(bool omissible = false);
    ExprPtr Binary(Op op, ExprPtr left, ExprPtr right, Pos pos);
    // An expression; with a seed, one whose first operand is the seed.
    ExprPtr ParseExpr(ExprPtr seed = nullptr);
    ExprPtr ParseBinary(int minLevel, ExprPtr seed);
    // One level deeper in blocks or expressions; raises 1002 past the limits.
    void Nest();
    ExprPtr ParseUnary(ExprPtr seed);
    ExprPtr ParsePrimary();
    ExprPtr ParsePostfix();
    ExprList ParseArgs();
    std::unique_ptr<NameExpr> MakeName(const std::string& name, Pos pos);
    void Resolve(Scope& scope);
    static bool BindMember(const ClassDef* cls, NameExpr& n);

    const Engine& engine_;
    std::vector<Token> tokens_;
    size_t at_ = 0;
    Chunk& chunk_;
    Scope* scope_ = nullptr;
    std::vector<std::unique_ptr<Scope>> procScopes_;
    int nesting_ = 0;
    uintptr_t stackBase_ = 0;
    int inlineIf_ = 0;
    int loops_ = 0;
    int doLoops_ = 0;
    int withDepth_ = 0;
    const Proc* host_ = nullptr;
};

}  // namespace script::detail

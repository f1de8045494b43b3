// The statements of compiled code.
#pragma once

#include <utility>
#include <vector>

#include "Engine.h"

namespace script::detail {

struct AssignStmt : Stmt {
    ExprPtr target;
    NameExpr* name = nullptr;  // the target is one of these two
    MemberExpr* member = nullptr;
    ExprPtr value;
    bool isSet = false;
    Flow Exec(Frame& f) override;
};

struct CallStmt : Stmt {
    ExprPtr call;
    NameExpr* name = nullptr;  // the call is one of these two
    MemberExpr* member = nullptr;
    Flow Exec(Frame& f) override;
};

// Sets the statement's name or member pointer for its target expression.
template <class S>
void Target(S& s, Expr* e) {
    s.name = dynamic_cast<NameExpr*>(e);
    s.member = dynamic_cast<MemberExpr*>(e);
}

struct IfStmt : Stmt {
    std::vector<std::pair<ExprPtr, Block>> branches;
    Block otherwise;
    Flow Exec(Frame& f) override;
};

struct SelectStmt : Stmt {
    struct Test {
        Op op = Op::Eq;  // Case x: Eq; Case Is < x: the operator
        ExprPtr value;
        ExprPtr upper;  // Case x To y
    };
    struct Case {
        std::vector<Test> tests;
        Block body;
    };
    ExprPtr subject;
    std::vector<Case> cases;
    Block otherwise;
    Flow Exec(Frame& f) override;
};

struct ForStmt : Stmt {
    std::unique_ptr<NameExpr> var;
    ExprPtr from, to, step;
    Block body;
    Flow Exec(Frame& f) override;
};

struct ForEachStmt : Stmt {
    std::unique_ptr<NameExpr> var;
    ExprPtr group;
    Block body;
    Flow Exec(Frame& f) override;
};

struct DoStmt : Stmt {
    ExprPtr cond;  // none: loops until Exit
    bool until = false;
    bool atEnd = false;    // Loop While/Until: the body runs once first
    bool isWhile = false;  // While ... Wend: Exit Do leaves the Do around it
    Block body;
    Flow Exec(Frame& f) override;
};

struct ExitStmt : Stmt {
    Flow flow = Flow::Next;
    Flow Exec(Frame& f) override {
        // A procedure that handled its own error leaves none to its caller.
        if (flow == Flow::ExitProc) f.engine.err->Clear();
        return flow;
    }
};

// Dim or ReDim of one array variable.
struct DimStmt : Stmt {
    std::unique_ptr<NameExpr> var;
    ExprList bounds;
    bool preserve = false;
    Flow Exec(Frame& f) override;
};

struct EraseStmt : Stmt {
    std::unique_ptr<NameExpr> var;
    bool fixed = false;  // declared with its bounds: keeps them
    Flow Exec(Frame& f) override;
};

struct WithStmt : Stmt {
    ExprPtr object;
    Block body;
    Flow Exec(Frame& f) override;
};

struct ConstStmt : Stmt {
    std::unique_ptr<NameExpr> var;
    ExprPtr value;
    Flow Exec(Frame& f) override;
};

struct OnErrorStmt : Stmt {
    bool resumeNext = false;
    Flow Exec(Frame& f) override;
};

}  // namespace script::detail

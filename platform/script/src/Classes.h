// Objects of the script's own classes (Class ... End Class).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine.h"

namespace script::detail {

// What an object holds; it outlives the object's last reference until its
// terminator has run, and the engine frees it after the statement that
// released it, so that releasing a long chain of objects never recurses and
// no terminator runs in the middle of an assignment.
struct Instance {
    const ClassDef* cls = nullptr;
    std::vector<Variant> fields;
    std::weak_ptr<Engine*> engine;
    bool terminated = false;
};

class ScriptObject : public com::IDispatchable {
public:
    explicit ScriptObject(std::unique_ptr<Instance> instance) : inst_(std::move(instance)) {}
    ~ScriptObject() override;

    Variant Invoke(std::string_view name, com::InvokeKind kind, Args& args) override;
    // Calls a member by name (empty: the default member); `inside`: from
    // the class's own code, which reaches Private members.
    Variant Call(std::string_view name, com::InvokeKind kind, Args& args, bool inside);

    const ClassDef& Class() const { return *inst_->cls; }
    std::vector<Variant>& Fields() { return inst_->fields; }

private:
    std::unique_ptr<Instance> inst_;
};

}  // namespace script::detail

// A plug-in that registers two classes.
#include "com/ClassRegistry.h"
#include "com/Dispatch.h"

namespace {

// Bend answers members by name through Invoke, while Plain adds nothing to Object; the
// registration function gives the registry a factory for each.
class Bend : public com::IDispatchable {
public:
    com::Variant Invoke(std::string_view name, com::InvokeKind,
                        std::vector<com::Variant>& args) override {
        if (com::SameName(name, "Name")) return "Bend";
        if (com::SameName(name, "Twice")) {
            com::CheckArgCount(args, 1, "Bend");
            // The result goes back through the caller's vector, not the return value: 4 becomes 8.
            args[0] = com::CLng(args[0]) * 2;
            return com::Variant();
        }
        com::RaiseUnknownMember(name, "Bend");
    }
};

class Plain : public com::Object {};

}  // namespace

extern "C" void zintra_register_classes(com::ClassRegistry& registry) {
    // Each call of the factory makes a new object.
    registry.Register("ZintraTest.Bend", [] { return com::Ref<com::Object>(new Bend); });
    registry.Register("ZintraTest.Plain", [] { return com::Ref<com::Object>(new Plain); });
}

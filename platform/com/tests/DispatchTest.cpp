#include "com/Dispatch.h"

#include <gtest/gtest.h>

#include "com/Error.h"

namespace {

// A scriptable counter: property Value, method Add(n), method Swap(a, b) that
// writes its results back into its arguments.
class Counter : public com::IDispatchable {
public:
    com::Variant Invoke(std::string_view name, com::InvokeKind kind,
                        std::vector<com::Variant>& args) override {
        if (com::SameName(name, "Value")) {
            if (kind == com::InvokeKind::Let) {
                com::CheckArgCount(args, 1, "Counter");
                value_ = com::CLng(args[0]);
                return {};
            }
            return value_;
        }
        if (com::SameName(name, "Add")) {
            com::CheckArgCount(args, 1, "Counter");
            value_ += com::CLng(args[0]);
            return value_;
        }
        if (com::SameName(name, "Swap")) {
            com::CheckArgCount(args, 2, "Counter");
            std::swap(args[0], args[1]);
            return {};
        }
        com::RaiseUnknownMember(name, "Counter");
    }

private:
    int32_t value_ = 0;
};

TEST(Dispatch, MembersByNameWithoutCaseAndArgumentsByReference) {
    com::Ref<com::Object> object = com::New<Counter>();
    auto d = com::As<com::IDispatchable>(object);
    ASSERT_TRUE(d);

    std::vector<com::Variant> args{"5"};
    d->Invoke("VALUE", com::InvokeKind::Let, args);
    args = {3};
    EXPECT_EQ(d->Invoke("add", com::InvokeKind::Method, args), com::Variant(8));

    args = {1, "two"};
    d->Invoke("Swap", com::InvokeKind::Method, args);
    EXPECT_EQ(args[0], com::Variant("two"));
    EXPECT_EQ(args[1], com::Variant(1));

    args.clear();
    auto unknown = com::ResumeNext([&] { d->Invoke("Missing", com::InvokeKind::Get, args); });
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->Number(), com::err::ObjectDoesNotSupport);
    auto count = com::ResumeNext([&] { d->Invoke("Add", com::InvokeKind::Method, args); });
    ASSERT_TRUE(count);
    EXPECT_EQ(count->Number(), com::err::WrongNumberOfArguments);
}

}  // namespace

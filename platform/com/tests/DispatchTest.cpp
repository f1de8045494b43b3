/*
 * Checks calling an object's members by name at run time, with arguments passed in a vector the
 * callee may change. The same kind of counter is built twice: Counter compares names in its own
 * Invoke, while TableCounter only returns a member table and leaves lookup, kind and count checks
 * to it. Both tests also expect errors, which ResumeNext catches and hands back for their number
 * to be compared.
 */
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
        // Names match without regard to case. Any kind other than Let reads the value, and a read
        // does not check the argument count.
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
            // args is the caller's own vector, so the swap is what the caller sees after the call.
            std::swap(args[0], args[1]);
            return {};
        }
        // This has to raise: no return value follows it.
        com::RaiseUnknownMember(name, "Counter");
    }

private:
    int32_t value_ = 0;
};

TEST(Dispatch, MembersByNameWithoutCaseAndArgumentsByReference) {
    com::Ref<com::Object> object = com::New<Counter>();
    auto d = com::As<com::IDispatchable>(object);
    ASSERT_TRUE(d);

    // The value goes in as text: CLng turns "5" into 5, so adding 3 below gives 8.
    std::vector<com::Variant> args{"5"};
    d->Invoke("VALUE", com::InvokeKind::Let, args);
    args = {3};
    EXPECT_EQ(d->Invoke("add", com::InvokeKind::Method, args), com::Variant(8));

    args = {1, "two"};
    d->Invoke("Swap", com::InvokeKind::Method, args);
    EXPECT_EQ(args[0], com::Variant("two"));
    EXPECT_EQ(args[1], com::Variant(1));

    // The empty list serves both failures: Missing is refused by its name before any count is
    // looked at, and Add because it needs one argument.
    args.clear();
    auto unknown = com::ResumeNext([&] { d->Invoke("Missing", com::InvokeKind::Get, args); });
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->Number(), com::err::ObjectDoesNotSupport);
    auto count = com::ResumeNext([&] { d->Invoke("Add", com::InvokeKind::Method, args); });
    ASSERT_TRUE(count);
    EXPECT_EQ(count->Number(), com::err::WrongNumberOfArguments);
}

}  // namespace

namespace {

// The same counter described by a member table instead of its own Invoke.
class TableCounter : public com::IDispatchable {
public:
    const com::MemberTable* Members() const noexcept override {
        using Args = std::vector<com::Variant>;
        // Built at the first call and shared by all objects of the class, so each handler is given
        // its object as a parameter and the returned pointer stays valid. The number after a name
        // is its argument count; for Let the assigned value comes on top, which is why Value has 0
        // there and still reads a[0].
        static const com::MemberTableOf<TableCounter> table =
            com::MemberTableOf<TableCounter>("TableCounter")
                .Get("Value", 0, [](TableCounter& c, Args&) { return com::Variant(c.value); })
                .Let("Value", 0, [](TableCounter& c, Args& a) { c.value = com::CLng(a[0]); })
                .Get("ReadOnly", 0, [](TableCounter&, Args&) { return com::Variant(1); })
                .Method("Add", 1,
                        [](TableCounter& c, Args& a) {
                            c.value += com::CLng(a[0]);
                            return com::Variant(c.value);
                        })
                .Method("Sum", 0, com::MemberTable::AnyCount, [](TableCounter&, Args& a) {
                    // With a minimum of 0 and no upper bound, an empty list is accepted and sums
                    // to 0.
                    int32_t s = 0;
                    for (auto& v : a) s += com::CLng(v);
                    return com::Variant(s);
                });
        return &table;
    }
    int32_t value = 0;
};

TEST(Dispatch, MemberTableResolvesNamesOnceAndChecksKindAndCount) {
    auto c = com::New<TableCounter>();
    const com::MemberTable* table = c->Members();
    ASSERT_TRUE(table);
    // The id stands for the name in later calls on the table, so the lookup need not be repeated.
    com::MemberId add = table->Find("ADD");
    ASSERT_NE(add, com::UnknownMember);
    EXPECT_EQ(table->Find("nothing"), com::UnknownMember);
    EXPECT_EQ(table->ClassName(), "TableCounter");

    std::vector<com::Variant> args{5};
    // A method also answers a call of kind Get, as Sum does below; the counter starts at 0, so
    // adding 5 gives 5.
    EXPECT_EQ(table->Invoke(*c, add, com::InvokeKind::Get, args), com::Variant(5));
    // The default Invoke serves the table by name.
    args = {7};
    c->Invoke("value", com::InvokeKind::Let, args);
    EXPECT_EQ(c->value, 7);
    args = {1, 2, 3};
    EXPECT_EQ(c->Invoke("Sum", com::InvokeKind::Get, args), com::Variant(6));

    // One refused call each, with the error number expected. ReadOnly exists but has no Let, and
    // that counts as a wrong number of arguments, not as an unknown member.
    struct Bad {
        const char* name;
        com::InvokeKind kind;
        std::vector<com::Variant> args;
        int32_t number;
    };
    // The reference is not const because Invoke takes the arguments as a vector it may change.
    for (auto& b : std::vector<Bad>{
             {"Missing", com::InvokeKind::Get, {}, com::err::ObjectDoesNotSupport},
             {"Add", com::InvokeKind::Method, {}, com::err::WrongNumberOfArguments},
             {"Add", com::InvokeKind::Method, {1, 2}, com::err::WrongNumberOfArguments},
             {"ReadOnly", com::InvokeKind::Let, {1}, com::err::WrongNumberOfArguments},
             {"Value", com::InvokeKind::Get, {1}, com::err::WrongNumberOfArguments},
             {"Value", com::InvokeKind::Let, {}, com::err::WrongNumberOfArguments}}) {
        SCOPED_TRACE(b.name);
        auto e = com::ResumeNext([&] { c->Invoke(b.name, b.kind, b.args); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Number(), b.number);
        // The error's source is the class name the table was made with.
        EXPECT_EQ(e->Source(), "TableCounter");
    }
}

}  // namespace

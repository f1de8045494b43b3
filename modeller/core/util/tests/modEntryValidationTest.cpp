/*
 * Checks the key filters for number boxes and the validation of a finished entry. A whole number
 * entry answers true or false and warns in a message box, while a decimal entry never asks: it
 * falls back or clamps and returns the text to show. The prompt service from the shared fixture
 * records the boxes, and the locale decides how entries are read and written.
 */
#include "TestSupport.h"

#include "util/modEntryValidation.h"

#include <com/Error.h>

namespace {

using namespace modEntryValidation;

TEST(EntryKeyFilters, KeepDigitsAndEditingKeys) {
    // Codes 8, 9 and 13 are backspace, tab and Enter; 3, 22 and 24 arrive for Ctrl+C, Ctrl+V and
    // Ctrl+X, which must still work in the box.
    for (int16_t key : std::initializer_list<int16_t>{'0', '5', '9', 8, 9, 13, 3, 22, 24}) {
        EXPECT_EQ(FilterIntegerKey(key, false), key) << key;
        EXPECT_EQ(FilterDecimalKey(key, false), key) << key;
    }
    // A refused key comes back as 0. Allowing a minus sign lets in nothing else.
    for (int16_t key : std::initializer_list<int16_t>{'a', 'Z', ' ', '+', 'e', 1, 127}) {
        EXPECT_EQ(FilterIntegerKey(key, true), 0) << key;
        EXPECT_EQ(FilterDecimalKey(key, true), 0) << key;
    }
    EXPECT_EQ(FilterIntegerKey('.', true), 0);
    EXPECT_EQ(FilterIntegerKey(',', true), 0);
    EXPECT_EQ(FilterDecimalKey('.', false), '.');
    EXPECT_EQ(FilterDecimalKey(',', false), ',');
    EXPECT_EQ(FilterIntegerKey('-', false), 0);
    EXPECT_EQ(FilterIntegerKey('-', true), '-');
    EXPECT_EQ(FilterDecimalKey('-', false), 0);
    EXPECT_EQ(FilterDecimalKey('-', true), '-');
}

class LongEntry : public testsupport::UtilTest {};

TEST_F(LongEntry, WarnsAndKeepsTheFocusOnABadEntry) {
    struct Case {
        const char* text;
        int32_t minimum, maximum;
        const char* message;  // nullptr: valid
    };
    const Case cases[] = {
        {"30", 1, 60, nullptr},
        {"60.4", 1, 60, nullptr},  // rounds to 60
        {"", 1, 60, "Invalid Entry."},
        {"abc", 1, 60, "Invalid Entry."},
        {"12345678901", 1, 60, "Invalid Entry."},
        {"61", 1, 60, "Invalid Entry. The maximum value is: 60"},
        {"0", 1, 60, "Invalid Entry. The minimum value is: 1"},
        {"-5", -3, 60, "Invalid Entry. The minimum value is: -3"},
        {"100", 50, 10, "Invalid Entry. The maximum value is: 10"},  // maximum tested first
        {"5", 50, 10, "Invalid Entry. The minimum value is: 50"},
    };
    for (const auto& c : cases) {
        if (c.message) prompts->AnswerMsgBox(win::vbOK);
        // The list of shown boxes grows over the whole loop, so each case is judged by the change
        // in its size.
        size_t before = prompts->Shown().size();
        EXPECT_EQ(ValidateLongEntry(c.text, c.minimum, c.maximum), c.message == nullptr) << c.text;
        auto shown = prompts->Shown();
        if (!c.message) {
            EXPECT_EQ(shown.size(), before) << c.text;
            continue;
        }
        // Must stop the test on failure, because back() on an empty list is undefined.
        ASSERT_EQ(shown.size(), before + 1) << c.text;
        EXPECT_EQ(shown.back().text, c.message);
        EXPECT_EQ(shown.back().style, win::vbExclamation | win::vbOKOnly);
    }
}

TEST_F(LongEntry, ReadsTheUsersLocale) {
    vb::SetUserLocale(testsupport::kCommaLocale);
    // Read with the comma as decimal sign, 59.6 rounds to 60 and just meets the maximum.
    EXPECT_TRUE(ValidateLongEntry("59,6", 1, 60));
}

struct SingleCase {
    const char* text;
    int32_t places;
    const char* dot;
    const char* comma;
};

class SingleEntry : public testsupport::UtilTest {};

TEST_F(SingleEntry, ClampsAndFormatsWithoutAMessage) {
    // Text that is no number takes the fallback 7.25, and a number outside 0 to 10 moves to the
    // nearer limit. One decimal is always written and the rest only when needed, so 5 at two
    // places gives 5.0; with no places 7.6 gives 8. A null expectation skips that locale.
    const SingleCase cases[] = {
        {"3.14159", 2, "3.14", nullptr}, {"3,14159", 2, nullptr, "3,14"},
        {"5", 2, "5.0", "5,0"},          {"0.5", 2, ".5", nullptr},
        {"12", 2, "10.0", "10,0"},       {"-1", 2, ".0", ",0"},
        {"abc", 2, "7.25", "7,25"},      {"", 2, "7.25", "7,25"},
        {"2.4", 0, "2", nullptr},        {"7.6", 0, "8", nullptr},
        {"1e1", 3, "10.0", nullptr},     {"9.99", 1, "10.0", nullptr},
    };
    for (const auto& c : cases) {
        if (c.dot) {
            vb::SetUserLocale(testsupport::kDotLocale);
            EXPECT_EQ(ValidateSingleEntry(c.text, 7.25f, 0, 10, c.places), c.dot) << c.text;
        }
        if (c.comma) {
            vb::SetUserLocale(testsupport::kCommaLocale);
            EXPECT_EQ(ValidateSingleEntry(c.text, 7.25f, 0, 10, c.places), c.comma) << c.text;
        }
    }
    EXPECT_TRUE(prompts->Shown().empty());
}

TEST_F(SingleEntry, NegativeDecimalPlacesIsAnError) {
    try {
        // The entry and its limits are valid, so the negative number of places alone causes the
        // error.
        ValidateSingleEntry("1", 0, 0, 10, -1);
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::err::InvalidProcedureCall);
        EXPECT_EQ(e.Source(), "modEntryValidation");
    }
}

}  // namespace

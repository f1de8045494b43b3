/*
 * Checks the bag's conversions, its omission of defaults and its JSON round trip, then the key and
 * modifier mapping. Stored values go in raw, as another writer might leave them, so that the
 * readers meet types they did not write.
 */
#include "ztrcommon/KeyCodes.h"
#include "ztrcommon/PropertyBag.h"

#include <com/Error.h>
#include <com/testing/ErrorOf.h>

#include <QJsonArray>
#include <QJsonValue>
#include <Qt>

#include <gtest/gtest.h>

using ztrcommon::PropertyBag;

// Each stored value is read as a Long and as a Boolean, because the two differ: 1e12 overflows the
// first yet is a nonzero, hence true, second, and "False" converts only as a Boolean.
TEST(PropertyBagTest, ReadsConvertOrFallBackToTheDefault) {
    struct Case {
        QJsonValue stored;
        int32_t asLong;
        bool longOk;
        bool asBool;
        bool boolOk;
    } cases[] = {
        {QJsonValue(7), 7, true, true, true},
        {QJsonValue(2.5), 2, true, true, true},  // halves to even
        {QJsonValue(QStringLiteral(" 12 ")), 12, true, true, true},
        {QJsonValue(QStringLiteral("abc")), -5, false, false, false},
        {QJsonValue(true), -1, true, true, true},
        {QJsonValue(QStringLiteral("False")), -5, false, false, true},
        {QJsonValue(1e12), -5, false, true, true},  // overflows a Long
        {QJsonValue(QJsonArray{1}), -5, false, false, false},
    };
    for (const Case& c : cases) {
        PropertyBag bag;
        bag.SetRaw("K", c.stored);
        bool ok = false;
        // No stored value converts to -5, so that result shows the fallback was taken.
        EXPECT_EQ(bag.ReadLong("K", -5, &ok), c.asLong)
            << c.stored.toVariant().toString().toStdString();
        EXPECT_EQ(ok, c.longOk);
        // Here the default equals a possible result, so only the flag separates "abc", which
        // fails, from "False", which converts.
        EXPECT_EQ(bag.ReadBool("K", false, &ok), c.asBool);
        EXPECT_EQ(ok, c.boolOk);
    }
}

TEST(PropertyBagTest, DefaultsAreNotWrittenAndValuesRoundTripThroughJson) {
    PropertyBag bag;
    bag.WriteLong("L", 3, 3);
    bag.WriteBool("B", true, true);
    bag.WriteSingle("S", 0.5f, 0.5f);
    bag.WriteText("T", "", "");
    bag.WriteBytes("P", {});
    EXPECT_EQ(bag.Count(), 0);

    bag.WriteLong("L", -2147221503, 0);
    bag.WriteSingle("S", 1.571f, 0);
    bag.WriteText("T", "Grüße", "");
    // The explicit length of 6 keeps the zero byte and the one after it; a plain C string would
    // end at the zero.
    bag.WriteBytes("P", QByteArray("\x89PNG\0\1", 6));
    PropertyBag back = PropertyBag::FromJson(bag.ToJson());
    EXPECT_EQ(back.ReadLong("L", 0), -2147221503);
    EXPECT_EQ(back.ReadSingle("S", 0), 1.571f);
    EXPECT_EQ(back.ReadText("T", ""), "Grüße");
    EXPECT_EQ(back.ReadBytes("P"), QByteArray("\x89PNG\0\1", 6));
    // Writing the default again takes the key out.
    back.WriteLong("L", 0, 0);
    EXPECT_FALSE(back.Contains("L"));
}

TEST(PropertyBagTest, TextThatIsNoObjectIsRefused) {
    // In turn: no text, an array, an object cut short and a bare number.
    for (const char* text : {"", "[1,2]", "{\"a\":", "42"})
        EXPECT_EQ(com::testing::ErrorOf([&] { PropertyBag::FromJson(text); }),
                  com::err::TypeMismatch)
            << text;
}

TEST(KeyCodesTest, QtKeysMapToVirtualKeys) {
    struct {
        int qt;
        int16_t vk;
    } cases[] = {{Qt::Key_A, 65},      {Qt::Key_Z, 90},        {Qt::Key_5, 53},
                 {Qt::Key_PageUp, 33}, {Qt::Key_Left, 37},     {Qt::Key_F1, 112},
                 {Qt::Key_Escape, 27}, {Qt::Key_NumLock, 144}, {Qt::Key_Eacute, 0}};
    // Key_Eacute lies outside the letter range and the table, so it yields 0.
    for (auto c : cases) EXPECT_EQ(ztrcommon::VirtualKeyOf(c.qt), c.vk) << c.qt;
    EXPECT_EQ(ztrcommon::ShiftStateOf(Qt::ShiftModifier | Qt::AltModifier), 5);
}

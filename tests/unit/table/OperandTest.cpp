#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "table/AttributeInt.h"
#include "table/AttributeString.h"
#include "table/Operand.h"

namespace
{

using QueryEvaluator::CAttribute;
using QueryEvaluator::CAttributeInt;
using QueryEvaluator::CAttributeString;
using QueryEvaluator::CIntegerOperand;
using QueryEvaluator::CStringOperand;
using QueryEvaluator::TYPE_INT;
using QueryEvaluator::TYPE_STRING;

const unsigned char kCanary = 0xA5;

// A record buffer filled with a canary, so that a write outside a field shows.
std::vector<char> Buffer(size_t size)
{
    return std::vector<char>(size, static_cast<char>(kCanary));
}

// Every byte outside [offset, offset + size) still holds the canary.
void ExpectCanaryOutside(const std::vector<char>& buffer, int offset, int size)
{
    for (size_t i = 0; i < buffer.size(); ++i)
    {
        if (static_cast<int>(i) < offset || static_cast<int>(i) >= offset + size)
        {
            EXPECT_EQ(static_cast<unsigned char>(buffer[i]), kCanary) << "byte " << i;
        }
    }
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Parsing an int field at every offset of a small buffer: unaligned ones included.
TEST(OperandTest, IntFieldIsFourNativeBytesAtAnyOffset)
{
    for (int offset = 0; offset <= 5; ++offset)
    {
        std::vector<char> record = Buffer(12);
        CAttributeInt column("n");
        column.SetOffset(offset);
        ASSERT_TRUE(column.ParseTo(record.data(), "-123456789"));
        int stored;
        std::memcpy(&stored, record.data() + offset, sizeof stored);
        EXPECT_EQ(stored, -123456789) << offset;
        EXPECT_EQ(column.GetIntValue(record.data()), -123456789) << offset;
        EXPECT_EQ(column.GetValue(record.data()), "-123456789") << offset;
        ExpectCanaryOutside(record, offset, 4);
    }
}

TEST(OperandTest, IntParseToReadsLikePercentD)
{
    struct SCase
    {
        const char* text;
        bool stored;
        int value;  // the field afterwards; 77 where the text left it alone
    };
    const SCase cases[] = {
        {"42", true, 42},
        {"-5", true, -5},
        {"007", true, 7},
        {"+3", true, 3},
        {" \t12", true, 12},
        {"5-3", true, 5},
        {"12abc", true, 12},
        {"-0", true, 0},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"000000000000000000002147483647", true, INT_MAX},
        // No number: the field keeps what it held.
        {"abc", true, 77},
        {"-", true, 77},
        {"", true, 77},
        {"- 5", true, 77},
        {"+-5", true, 77},
        // A number that is not a 32-bit one is refused and the field kept.
        {"2147483648", false, 77},
        {"-2147483649", false, 77},
        {"99999999999999999999999999", false, 77},
    };
    for (const SCase& test : cases)
    {
        std::vector<char> record = Buffer(7);
        CAttributeInt column("n");
        column.SetOffset(3);
        int before = 77;
        std::memcpy(record.data() + 3, &before, sizeof before);
        EXPECT_EQ(column.ParseTo(record.data(), test.text), test.stored) << test.text;
        EXPECT_EQ(column.GetIntValue(record.data()), test.value) << test.text;
        ExpectCanaryOutside(record, 3, 4);
    }
}

TEST(OperandTest, StringFieldHoldsAtMostNBytesAndItsTerminator)
{
    struct SCase
    {
        int n;
        const char* text;
        bool stored;
    };
    const SCase cases[] = {
        {5, "abc", true},
        {5, "abcde", true},
        {5, "abcdef", false},
        {5, "", true},
        {0, "", true},
        {0, "a", false},
        {3, "\xE9\xE9\xE9", true},
        {3, "a b", true},
        {1, "much too long", false},
    };
    for (const SCase& test : cases)
    {
        const int offset = 3;
        std::vector<char> record = Buffer(static_cast<size_t>(test.n + 1 + 2 * offset));
        CAttributeString column("s", test.n + 1);
        column.SetOffset(offset);
        std::string field = test.n >= 1 ? "x" : "";
        std::memcpy(record.data() + offset, field.c_str(), field.size() + 1);
        EXPECT_EQ(column.ParseTo(record.data(), test.text), test.stored) << test.text;
        std::string expected = test.stored ? test.text : field;
        EXPECT_EQ(column.GetStringValue(record.data()), expected) << test.text;
        EXPECT_EQ(column.GetValue(record.data()), "'" + expected + "'") << test.text;
        ExpectCanaryOutside(record, offset, test.n + 1);
    }
}

TEST(OperandTest, IntCompareIsSignedOverTheWholeRange)
{
    struct SCase
    {
        int first;
        int second;
        int sign;
    };
    const SCase cases[] = {
        {INT_MAX, INT_MIN, 1},
        {INT_MIN, INT_MAX, -1},
        {INT_MIN, INT_MIN, 0},
        {INT_MAX, INT_MAX, 0},
        {-1, 0, -1},
        {0, -1, 1},
        {0, 0, 0},
        {1, INT_MIN, 1},
        {INT_MAX, -1, 1},
        {255, 256, -1},
    };
    CAttributeInt column("n");
    column.SetOffset(1);
    for (const SCase& test : cases)
    {
        std::vector<char> first = Buffer(5);
        std::vector<char> second = Buffer(5);
        std::memcpy(first.data() + 1, &test.first, 4);
        std::memcpy(second.data() + 1, &test.second, 4);
        EXPECT_EQ(Sign(column.GetField().Compare(first.data(), second.data())), test.sign)
            << test.first << " vs " << test.second;
        EXPECT_EQ(Sign(column.GetField().Compare(second.data(), first.data())), -test.sign)
            << test.second << " vs " << test.first;
    }
}

TEST(OperandTest, StringCompareIsUnsignedByteOrder)
{
    struct SCase
    {
        const char* first;
        const char* second;
        int sign;
    };
    const SCase cases[] = {
        {"ab", "abc", -1},   {"", "a", -1},         {"B", "a", -1},    {"\xE9", "z", 1},
        {"\x80", "\x7F", 1}, {"a\xFF", "a\x01", 1}, {"abc", "abc", 0}, {"", "", 0},
        {"abd", "abc", 1},   {"Z", "a", -1},
    };
    CAttributeString column("s", 6);
    column.SetOffset(2);
    for (const SCase& test : cases)
    {
        std::vector<char> first = Buffer(8);
        std::vector<char> second = Buffer(8);
        ASSERT_TRUE(column.ParseTo(first.data(), test.first));
        ASSERT_TRUE(column.ParseTo(second.data(), test.second));
        EXPECT_EQ(Sign(column.GetField().Compare(first.data(), second.data())), test.sign)
            << test.first << " vs " << test.second;
        EXPECT_EQ(Sign(column.GetField().Compare(second.data(), first.data())), -test.sign)
            << test.second << " vs " << test.first;
    }
}

// Bytes after a field's terminator carry no meaning and must not change the order.
TEST(OperandTest, StringCompareIgnoresBytesAfterTheTerminator)
{
    CAttributeString column("s", 6);
    std::vector<char> first = {'a', 'b', 0, 'x', 'y', 'z'};
    std::vector<char> second = {'a', 'b', 0, 'q', 0, 0};
    EXPECT_EQ(column.GetField().Compare(first.data(), second.data()), 0);
    EXPECT_EQ(column.GetValue(first.data()), "'ab'");
}

TEST(OperandTest, TypesSizesAndTypeNames)
{
    CAttributeInt number("id");
    CAttributeString name("name", 11);
    CAttributeString empty("e", 1);
    EXPECT_EQ(number.GetType(), TYPE_INT);
    EXPECT_EQ(number.GetSize(), 4);
    EXPECT_EQ(number.GetTypeName(), "int");
    EXPECT_EQ(name.GetType(), TYPE_STRING);
    EXPECT_EQ(name.GetSize(), 11);
    EXPECT_EQ(name.GetTypeName(), "char(10)");
    EXPECT_EQ(empty.GetSize(), 1);
    EXPECT_EQ(empty.GetTypeName(), "char(0)");
    EXPECT_EQ(number.GetName(), "id");
    EXPECT_EQ(name.GetName(), "name");
}

TEST(OperandTest, PrintedValuesOfIntFields)
{
    const int values[] = {-7, 0, 5, INT_MIN, INT_MAX};
    const char* printed[] = {"-7", "0", "5", "-2147483648", "2147483647"};
    CAttributeInt column("n");
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
    {
        char record[4];
        std::memcpy(record, &values[i], 4);
        EXPECT_EQ(column.GetValue(record), printed[i]);
    }
}

// Reading a field of the other type gives the neutral value without reading the record.
TEST(OperandTest, CrossTypeReadsGiveNeutralValues)
{
    CAttributeInt number("n");
    CAttributeString text("s", 4);
    EXPECT_EQ(number.GetStringValue(nullptr), "");
    EXPECT_EQ(text.GetIntValue(nullptr), 0);

    CIntegerOperand five(5);
    CStringOperand abc("abc");
    EXPECT_EQ(five.GetIntValue(nullptr), 5);
    EXPECT_EQ(five.GetStringValue(nullptr), "");
    EXPECT_EQ(abc.GetStringValue(nullptr), "abc");
    EXPECT_EQ(abc.GetIntValue(nullptr), 0);
    EXPECT_EQ(five.GetType(), TYPE_INT);
    EXPECT_EQ(abc.GetType(), TYPE_STRING);
}

TEST(OperandTest, ConstantsPrintAsWrittenInAQuery)
{
    struct SCase
    {
        std::unique_ptr<QueryEvaluator::COperand> operand;
        const char* printed;
    };
    SCase cases[] = {
        {std::make_unique<CIntegerOperand>(5), "5"},
        {std::make_unique<CIntegerOperand>(-5), "-5"},
        {std::make_unique<CIntegerOperand>(0), "0"},
        {std::make_unique<CIntegerOperand>(INT_MIN), "-2147483648"},
        {std::make_unique<CStringOperand>("abc"), "'abc'"},
        {std::make_unique<CStringOperand>(""), "''"},
        {std::make_unique<CStringOperand>("a, b)"), "'a, b)'"},
    };
    for (const SCase& test : cases)
    {
        EXPECT_EQ(test.operand->GetName(), test.printed);
    }
}

TEST(OperandTest, CloneKeepsNameOffsetAndSizeAndIsIndependent)
{
    std::vector<char> record = Buffer(20);
    std::unique_ptr<CAttribute> source(new CAttributeString("name", 6));
    source->SetOffset(7);
    ASSERT_TRUE(source->ParseTo(record.data(), "Ann"));
    std::unique_ptr<CAttribute> clone(source->Clone());
    ASSERT_NE(clone.get(), source.get());
    EXPECT_EQ(clone->GetName(), "name");
    EXPECT_EQ(clone->GetField().offset, 7u);
    EXPECT_EQ(clone->GetSize(), 6);
    EXPECT_EQ(clone->GetTypeName(), "char(5)");

    source->SetName("other");
    source->SetOffset(0);
    source.reset();
    EXPECT_EQ(clone->GetName(), "name");
    EXPECT_EQ(clone->GetField().offset, 7u);
    EXPECT_EQ(clone->GetValue(record.data()), "'Ann'");
    EXPECT_FALSE(clone->ParseTo(record.data(), "Annabel"));

    std::unique_ptr<CAttribute> number(new CAttributeInt("id"));
    number->SetOffset(3);
    std::unique_ptr<CAttribute> numberClone(number->Clone());
    number->SetName("x");
    number.reset();
    EXPECT_EQ(numberClone->GetName(), "id");
    EXPECT_EQ(numberClone->GetField().offset, 3u);
    EXPECT_EQ(numberClone->GetType(), TYPE_INT);
}

}  // namespace

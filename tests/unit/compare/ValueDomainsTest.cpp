// The values that the counterexample search fills columns with: the queries' constants and
// their neighbours first, fresh values as the simplest, and only what fits and can be written.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "plan/QueryFile.h"
#include "compare/ValueDomains.h"

namespace
{

using QueryEvaluator::CQueryFile;
using QueryEvaluator::CTable;
using QueryEvaluator::CValueDomains;
using QueryEvaluator::SDomain;
using Strings = std::vector<std::string>;

// The field values of a domain, as text: ints in decimal, texts as they are.
Strings Values(const SDomain& domain, bool isInt)
{
    Strings values;
    for (const std::string& field : domain.fields)
    {
        if (isInt)
        {
            int value;
            std::memcpy(&value, field.data(), sizeof value);
            values.push_back(std::to_string(value));
        }
        else
        {
            values.push_back(field.c_str());
        }
    }
    return values;
}

Strings BySimplicity(const SDomain& domain, bool isInt)
{
    const Strings values = Values(domain, isInt);
    Strings ordered;
    for (size_t index : domain.bySimplicity)
    {
        ordered.push_back(values[index]);
    }
    return ordered;
}

TEST(ValueDomainsTest, ConstantsFirstFreshValuesSimplestTableValuesLast)
{
    std::istringstream text(
        "select(T, OR(EQ(a, 5), OR(LT(a, 2147483647), OR(EQ(s, 'Bartholomew'), EQ(s, 'Ann')))))"
        "\n\nT(a int, s char(5), l char(12))\n7, 'Eve', 'two\rlines'\n-3, 'Bob', 'Zed'\n");
    CQueryFile file;
    file.Read(text);
    file.BuildPlan();
    CValueDomains values;
    values.AddConstants(file.GetPlan());
    for (const CTable* table : file.GetTables())
    {
        values.AddValues(*table);
    }
    const CTable& table = *file.GetTables()[0];
    const SDomain ints = values.DomainOf(*table.GetAttribute(0));
    // Both neighbours of 5; no neighbour above INT_MAX.
    EXPECT_EQ((Strings{"5", "4", "6", "2147483647", "2147483646", "0", "1", "2", "7", "-3"}),
              Values(ints, true));
    EXPECT_EQ((Strings{"0", "1", "2", "5", "4", "6", "2147483647", "2147483646", "7", "-3"}),
              BySimplicity(ints, true));
    for (size_t i = 0; i < ints.fields.size(); ++i)
    {
        EXPECT_EQ(i, ints.bySimplicity[ints.rank[i]]);
    }
    // char(5): the long constant does not fit. A text with a carriage return cannot be written
    // back as it was read.
    const SDomain shortTexts = values.DomainOf(*table.GetAttribute(1));
    // The neighbours of a text fit the column: the long constant's are its first five bytes
    // and the text just above them.
    EXPECT_EQ((Strings{"Barth", "Barti", "Ann", "Anm\xFF\xFF", "Ann\x01", "a", "b", "c", "", "Eve",
                       "Bob", "Zed"}),
              Values(shortTexts, false));
    EXPECT_EQ(6u, shortTexts.fields[0].size());
    const SDomain longTexts = values.DomainOf(*table.GetAttribute(2));
    const std::string belowAnn = "Anm" + std::string(9, '\xFF');
    EXPECT_EQ((Strings{"Bartholomew", "Bartholomev\xFF", "Bartholomew\x01", "Ann", belowAnn,
                       "Ann\x01", "a", "b", "c", "", "Eve", "Bob", "Zed"}),
              Values(longTexts, false));
    EXPECT_EQ((Strings{"a", "b", "c", "", "Bartholomew", "Bartholomev\xFF", "Bartholomew\x01",
                       "Ann", belowAnn, "Ann\x01", "Eve", "Bob", "Zed"}),
              BySimplicity(longTexts, false));
}

}  // namespace

namespace
{

// A text's neighbours among the writable texts of at most longest bytes; "-" where there is
// none. Each case also holds below < text < above, bytes compared unsigned.
struct SNeighbours
{
    const char* text;
    size_t longest;
    const char* below;
    const char* above;
};

const SNeighbours kNeighbours[] = {
    {"b", 3, "a\xFF\xFF", "b\x01"},  // the greatest byte fills the width; the least follows
    {"a", 1, "`", "b"},              // no room to follow: the byte itself steps
    {"", 2, "-", "\x01"},            // nothing is below the empty text
    {"a\x01", 3, "a", "a\x01\x01"},  // below the least byte: the text without it
    {"\x01", 1, "", "\x02"},
    {"az", 2, "ay", "a{"},               // full: the last byte grows
    {"a\xFF", 2, "a\xFE", "b"},          // the greatest byte cannot grow: the one before does
    {"\xFF\xFF", 2, "\xFF\xFE", "-"},    // nothing is above the greatest full text
    {"a(", 2, "a&", "a)"},               // a quote is stepped over
    {"a\x0E", 2, "a\x0C", "a\x0F"},      // and a carriage return
    {"Bartholomew", 4, "Bart", "Baru"},  // longer than the column: its prefix is below it
};

TEST(ValueDomainsTest, TextNeighboursAreTheNearestWritableTexts)
{
    for (const SNeighbours& testCase : kNeighbours)
    {
        SCOPED_TRACE(std::string(testCase.text) + " within " + std::to_string(testCase.longest));
        std::string below;
        std::string above;
        const bool hasBelow = QueryEvaluator::TextBelow(testCase.text, testCase.longest, below);
        const bool hasAbove = QueryEvaluator::TextAbove(testCase.text, testCase.longest, above);
        EXPECT_EQ(testCase.below, hasBelow ? below : std::string("-"));
        EXPECT_EQ(testCase.above, hasAbove ? above : std::string("-"));
        for (const std::string* neighbour : {&below, &above})
        {
            if ((neighbour == &below && !hasBelow) || (neighbour == &above && !hasAbove))
            {
                continue;
            }
            EXPECT_LE(neighbour->size(), testCase.longest);
            EXPECT_EQ(std::string::npos, neighbour->find_first_of(std::string("'\n\r\0", 4)));
        }
        // std::string compares its bytes as unsigned chars.
        EXPECT_TRUE(!hasBelow || below < std::string(testCase.text));
        EXPECT_TRUE(!hasAbove || std::string(testCase.text) < above);
    }
}

}  // namespace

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
    EXPECT_EQ((Strings{"Ann", "a", "b", "c", "", "Eve", "Bob", "Zed"}), Values(shortTexts, false));
    EXPECT_EQ(6u, shortTexts.fields[0].size());
    const SDomain longTexts = values.DomainOf(*table.GetAttribute(2));
    EXPECT_EQ((Strings{"Bartholomew", "Ann", "a", "b", "c", "", "Eve", "Bob", "Zed"}),
              Values(longTexts, false));
    EXPECT_EQ((Strings{"a", "b", "c", "", "Bartholomew", "Ann", "Eve", "Bob", "Zed"}),
              BySimplicity(longTexts, false));
}

}  // namespace

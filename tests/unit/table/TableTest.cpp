#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TableBuilder.h"

namespace
{

using QueryEvaluator::CAttribute;
using QueryEvaluator::CTable;
using RaevalTest::AddRow;
using RaevalTest::IntColumn;
using RaevalTest::IntTable;
using RaevalTest::kInt;
using RaevalTest::Layout;
using RaevalTest::MakeTable;
using RaevalTest::ProjectTable;
using RaevalTest::Rows;
using RaevalTest::SColumn;
using Strings = std::vector<std::string>;

TEST(TableTest, ColumnsArePackedInSchemaOrder)
{
    struct SCase
    {
        std::unique_ptr<CTable> table;
        int recordSize;
        Strings layout;
    };
    const SCase cases[] = {
        {MakeTable("T", {}), 0, {}},
        {MakeTable("T", {{"id", kInt}, {"name", 5}, {"age", kInt}}),
         14,
         {"id int@0", "name char(5)@4", "age int@10"}},
        {MakeTable("T", {{"name", 10}, {"id", kInt}}), 15, {"name char(10)@0", "id int@11"}},
        {MakeTable("T", {{"a", 0}, {"b", 0}, {"c", kInt}}),
         6,
         {"a char(0)@0", "b char(0)@1", "c int@2"}},
    };
    for (const SCase& test : cases)
    {
        EXPECT_EQ(test.table->GetRecordSize(), test.recordSize);
        EXPECT_EQ(test.table->GetAttributeCount(), static_cast<int>(test.layout.size()));
        EXPECT_EQ(Layout(*test.table), test.layout);
    }
}

TEST(TableTest, AddSchemaLaysCopiesOutBehindThePresentColumns)
{
    std::unique_ptr<CTable> left = MakeTable("L", {{"a", kInt}, {"s", 2}});
    std::unique_ptr<CTable> right = MakeTable("R", {{"b", 3}, {"c", kInt}});
    std::unique_ptr<CTable> result(new CTable("X"));
    result->SetSchema(left.get());
    result->AddSchema(right.get());
    EXPECT_EQ(Layout(*result), (Strings{"a int@0", "s char(2)@4", "b char(3)@7", "c int@11"}));
    EXPECT_EQ(result->GetRecordSize(), 15);
    EXPECT_EQ(result->GetAttribute("c"), result->GetAttribute(3));
    // The sources keep their own columns and offsets.
    EXPECT_NE(result->GetAttribute(2), right->GetAttribute(0));
    EXPECT_EQ(Layout(*right), (Strings{"b char(3)@0", "c int@4"}));
}

TEST(TableTest, FreshRecordIsZeroFilled)
{
    std::unique_ptr<CTable> table = MakeTable("T", {{"id", kInt}, {"name", 5}, {"age", kInt}});
    char* record = table->CreateRecord();
    table->Insert(record);
    EXPECT_EQ(std::string(record, 14), std::string(14, '\0'));
    EXPECT_EQ(Rows(*table), Strings{"0,'',0"});
}

TEST(TableTest, CreateRecordForms)
{
    std::unique_ptr<CTable> source = MakeTable("S", {{"a", kInt}, {"b", 3}, {"c", kInt}});
    AddRow(*source, {"-1", "xyz", "300"});
    const char* original = source->GetRecords()[0];

    // A whole copy.
    std::unique_ptr<CTable> same = MakeTable("C", {{"a", kInt}, {"b", 3}, {"c", kInt}});
    char* copy = same->CreateRecord(original);
    same->Insert(copy);
    EXPECT_NE(copy, original);
    EXPECT_EQ(std::memcmp(copy, original, 12), 0);

    // Column by column, through the source's columns, into a schema made from them.
    std::vector<CAttribute*> picked = {source->GetAttribute(2), source->GetAttribute(1),
                                       source->GetAttribute(2)};
    std::unique_ptr<CTable> projected(new CTable("P"));
    projected->SetSchema(picked);
    EXPECT_EQ(Layout(*projected), (Strings{"c int@0", "b char(3)@4", "c int@8"}));
    projected->Insert(projected->CreateRecord(original, QueryEvaluator::CRecordLayout(picked)));
    EXPECT_EQ(Rows(*projected), Strings{"300,'xyz',300"});

    // Two buffers one after the other.
    std::unique_ptr<CTable> right = MakeTable("R", {{"d", 1}});
    AddRow(*right, {"q"});
    std::unique_ptr<CTable> joined(new CTable("J"));
    joined->SetSchema(source.get());
    joined->AddSchema(right.get());
    joined->Insert(joined->CreateRecord(original, 12, right->GetRecords()[0], 2));
    EXPECT_EQ(Rows(*joined), Strings{"-1,'xyz',300,'q'"});

    EXPECT_EQ(Rows(*source), Strings{"-1,'xyz',300"});
}

TEST(TableTest, LookupByName)
{
    std::unique_ptr<CTable> table = MakeTable("T", {{"a", kInt}, {"b", 2}, {"a", 4}});
    EXPECT_EQ(table->GetAttribute("b"), table->GetAttribute(1));
    // Two columns of one name: both are in the schema, the name finds the second.
    EXPECT_EQ(table->GetAttributeCount(), 3);
    EXPECT_EQ(table->GetAttribute("a"), table->GetAttribute(2));
    EXPECT_EQ(table->GetAttribute("A"), nullptr);
    EXPECT_EQ(table->GetAttribute("c"), nullptr);
    EXPECT_EQ(table->GetAttribute(""), nullptr);
    EXPECT_EQ(table->GetAttribute("T.a"), nullptr);
}

// After renames, each name finds the column that received it last, former names included.
TEST(TableTest, AttributeMapAfterRenames)
{
    struct SRename
    {
        int position;
        const char* name;
    };
    struct SCase
    {
        std::vector<SRename> renames;
        Strings names;                       // the columns' names afterwards
        std::map<std::string, int> lookups;  // name -> position, -1 for none
    };
    const SCase cases[] = {
        {{{0, "b"}}, {"b", "b", "c"}, {{"a", 0}, {"b", 0}, {"c", 2}}},
        {{{0, "b"}, {1, "a"}}, {"b", "a", "c"}, {{"a", 1}, {"b", 0}, {"c", 2}}},
        {{{0, "x"}}, {"x", "b", "c"}, {{"x", 0}, {"a", 0}, {"b", 1}, {"c", 2}}},
        {{{0, "b"}, {1, "c"}, {2, "a"}}, {"b", "c", "a"}, {{"a", 2}, {"b", 0}, {"c", 1}}},
        {{{0, "x"}, {1, "y"}, {2, "z"}},
         {"x", "y", "z"},
         {{"a", 0}, {"b", 1}, {"c", 2}, {"x", 0}, {"y", 1}, {"z", 2}}},
        {{{0, "a"}}, {"a", "b", "c"}, {{"a", 0}, {"b", 1}, {"c", 2}}},
        {{{1, "a"}, {1, "b"}}, {"a", "b", "c"}, {{"a", 1}, {"b", 1}, {"c", 2}}},
        {{}, {"a", "b", "c"}, {{"a", 0}, {"b", 1}, {"c", 2}, {"d", -1}}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    {
        const SCase& test = cases[i];
        std::unique_ptr<CTable> table = MakeTable("T", {{"a", kInt}, {"b", kInt}, {"c", 2}});
        AddRow(*table, {"1", "2", "z"});
        for (const SRename& rename : test.renames)
        {
            table->RenameAttribute(rename.position, rename.name);
        }
        Strings names;
        for (int column = 0; column < table->GetAttributeCount(); ++column)
        {
            names.push_back(table->GetAttribute(column)->GetName());
        }
        EXPECT_EQ(names, test.names) << "case " << i;
        for (const auto& lookup : test.lookups)
        {
            CAttribute* expected = lookup.second < 0 ? nullptr : table->GetAttribute(lookup.second);
            EXPECT_EQ(table->GetAttribute(lookup.first), expected)
                << "case " << i << ", name " << lookup.first;
        }
        // Renaming touches neither records nor offsets.
        EXPECT_EQ(Rows(*table), Strings{"1,2,'z'"}) << "case " << i;
        EXPECT_EQ(table->GetAttribute(2)->GetField().offset, 8u) << "case " << i;
    }
}

TEST(TableTest, CopyKeepsRecordsOrderAndEveryName)
{
    std::unique_ptr<CTable> source = MakeTable("T", {{"a", kInt}, {"b", kInt}, {"s", 3}});
    AddRow(*source, {"3", "1", "c"});
    AddRow(*source, {"1", "2", "a"});
    AddRow(*source, {"3", "1", "c"});
    // a and s keep finding their columns under their former names; b finds column 0.
    source->RenameAttribute(0, "b");
    source->RenameAttribute(2, "x");

    std::unique_ptr<CTable> copy = RaevalTest::CopyTable(*source, "S");
    EXPECT_EQ(copy->GetName(), "S");
    EXPECT_EQ(Layout(*copy), Layout(*source));
    EXPECT_EQ(copy->GetRecordSize(), source->GetRecordSize());
    const char* names[] = {"a", "b", "s", "x", "t"};
    for (const char* name : names)
    {
        const CAttribute* original = source->GetAttribute(name);
        const CAttribute* copied = copy->GetAttribute(name);
        ASSERT_EQ(original == nullptr, copied == nullptr) << name;
        if (original != nullptr)
        {
            EXPECT_EQ(copied->GetField().offset, original->GetField().offset) << name;
            EXPECT_NE(copied, original) << name;
        }
    }
    EXPECT_EQ(copy->GetAttribute("a"), copy->GetAttribute(0));
    EXPECT_EQ(copy->GetAttribute("b"), copy->GetAttribute(0));
    EXPECT_EQ(copy->GetAttribute("s"), copy->GetAttribute(2));
    // Further renames of the copy leave the source alone, and the copy outlives it.
    copy->RenameAttribute(1, "t");
    EXPECT_EQ(source->GetAttribute("t"), nullptr);
    source.reset();
    EXPECT_EQ(Rows(*copy), (Strings{"3,1,'c'", "1,2,'a'", "3,1,'c'"}));
    EXPECT_EQ(copy->GetAttribute("t"), copy->GetAttribute(1));
}

// A renamed table holds its source's list itself: whichever of the two changes it first takes a
// copy, and the other lists what it listed.
TEST(TableTest, RenamedTableAndSourceChangeApart)
{
    std::unique_ptr<CTable> source = IntTable("T", {1, 2});

    std::unique_ptr<CTable> grown = RaevalTest::CopyTable(*source, "G");
    AddRow(*grown, {"3"});
    EXPECT_EQ(Rows(*grown), (Strings{"1", "2", "3"}));
    EXPECT_EQ(Rows(*source), (Strings{"1", "2"}));

    std::unique_ptr<CTable> kept = RaevalTest::CopyTable(*source, "K");
    AddRow(*source, {"4"});
    EXPECT_EQ(Rows(*kept), (Strings{"1", "2"}));
    EXPECT_EQ(Rows(*source), (Strings{"1", "2", "4"}));

    std::unique_ptr<CTable> emptied = RaevalTest::CopyTable(*source, "E");
    emptied->DestroyRecords();
    EXPECT_EQ(emptied->GetRecordCount(), 0u);
    source->DestroyRecords();
    AddRow(*source, {"5"});
    EXPECT_EQ(Rows(*kept), (Strings{"1", "2"}));
    EXPECT_EQ(Rows(*grown), (Strings{"1", "2", "3"}));
    EXPECT_EQ(Rows(*source), (Strings{"5"}));
    source.reset();
    EXPECT_EQ(Rows(*kept), (Strings{"1", "2"}));
}

// A run of records appended at once lists each of them, in order, after those listed before,
// whether the list must grow (past its first 16 records and past 2 MB of pointers, where it
// grows fourfold) or is shared with a copy, which keeps what it listed.
TEST(TableTest, RunsOfRecordsAreListedWhole)
{
    std::unique_ptr<CTable> table = IntTable("T", {-1});
    std::unique_ptr<CTable> copy = RaevalTest::CopyTable(*table, "C");
    Strings expected = {"-1"};
    int next = 0;
    for (size_t wanted : {3, 40, 1, 300000})
    {
        while (wanted > 0)
        {
            size_t count = wanted;
            char* records = table->CreateRecordRun(count);
            for (size_t i = 0; i < count; ++i)
            {
                table->GetLayout()[0].WriteInt(records + i * sizeof(int), next);
                expected.push_back(std::to_string(next++));
            }
            table->InsertRun(records, count);
            wanted -= count;
        }
    }
    EXPECT_EQ(Rows(*table), expected);
    EXPECT_EQ(Rows(*copy), Strings{"-1"});
}

TEST(TableTest, CompareWalksTheSchemaInOrder)
{
    std::unique_ptr<CTable> table = MakeTable("T", {{"a", kInt}, {"s", 2}});
    AddRow(*table, {"1", "b"});
    AddRow(*table, {"1", "a"});
    AddRow(*table, {"0", "z"});
    AddRow(*table, {"1", "b"});
    const std::vector<char*>& records = table->GetRecords();
    const QueryEvaluator::CRecordLayout& layout = table->GetLayout();
    EXPECT_GT(layout.Compare(records[0], records[1]), 0);
    EXPECT_LT(layout.Compare(records[2], records[1]), 0);
    EXPECT_EQ(layout.Compare(records[0], records[3]), 0);
    std::unique_ptr<CTable> empty = MakeTable("E", {});
    AddRow(*empty, {});
    AddRow(*empty, {});
    EXPECT_EQ(empty->GetLayout().Compare(empty->GetRecords()[0], empty->GetRecords()[1]), 0);
}

// Projecting on every column sorts the records and keeps one of each equal run, whatever order
// they come in.
TEST(TableTest, ProjectionKeepsAscendingOrderWithoutEqualRecords)
{
    struct SCase
    {
        std::vector<int> inserted;
        std::vector<int> expected;
    };
    const SCase cases[] = {
        {{3, 1, 2, 1}, {1, 2, 3}},
        {{5, 5, 5}, {5}},
        {{}, {}},
        {{INT_MAX, INT_MIN, 0, INT_MIN}, {INT_MIN, 0, INT_MAX}},
        {{1, 2, 3}, {1, 2, 3}},
        {{3, 2, 1, 2, 3}, {1, 2, 3}},
    };
    for (const SCase& test : cases)
    {
        std::unique_ptr<CTable> table = IntTable("T", test.inserted);
        EXPECT_EQ(IntColumn(*ProjectTable(*table, table->GetSchema())), test.expected);
    }
}

TEST(TableTest, ProjectionOrdersByEveryColumn)
{
    std::unique_ptr<CTable> table = MakeTable("T", {{"s", 2}, {"n", kInt}});
    const char* rows[][2] = {{"b", "1"}, {"a", "2"},     {"b", "0"}, {"a", "2"},
                             {"", "9"},  {"\xE9", "-1"}, {"B", "5"}, {"b", "1"}};
    for (const auto& row : rows)
    {
        AddRow(*table, {row[0], row[1]});
    }
    EXPECT_EQ(Rows(*ProjectTable(*table, table->GetSchema())),
              (Strings{"'',9", "'B',5", "'a',2", "'b',0", "'b',1", "'\xE9',-1"}));
}

TEST(TableTest, TableWithoutColumnsKeepsOneRecordWhenProjected)
{
    std::unique_ptr<CTable> table = MakeTable("T", {});
    for (int i = 0; i < 4; ++i)
    {
        table->Insert(table->CreateRecord());
    }
    std::unique_ptr<CTable> projected = ProjectTable(*table, table->GetSchema());
    EXPECT_EQ(projected->GetRecordCount(), 1u);
    EXPECT_EQ(projected->GetRecordSize(), 0);
}

// Records dropped as equal must not clobber the records that were kept.
TEST(TableTest, ProjectionOfManyEqualRecords)
{
    std::unique_ptr<CTable> table = MakeTable("T", {{"x", kInt}, {"s", 7}});
    for (int i = 0; i < 5000; ++i)
    {
        AddRow(*table, {std::to_string(i % 7), std::to_string(i % 3)});
    }
    std::unique_ptr<CTable> projected = ProjectTable(*table, table->GetSchema());
    EXPECT_EQ(projected->GetRecordCount(), 21u);
    Strings rows = Rows(*projected);
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows.front(), "0,'0'");
    EXPECT_EQ(rows[1], "0,'1'");
    EXPECT_EQ(rows.back(), "6,'2'");
}

TEST(TableTest, RecordSizeBeyondIntIsRefused)
{
    std::unique_ptr<CTable> table = MakeTable("Big", {});
    table->AddStringAttribute("s", INT_MAX - 1);
    EXPECT_EQ(table->GetRecordSize(), INT_MAX);
    try
    {
        table->AddIntegerAttribute("n");
        FAIL() << "record size overflowed";
    }
    catch (const Common::Exception& error)
    {
        EXPECT_EQ(error.GetKind(), QueryEvaluator::EErrorKind::RECORD_TOO_LARGE);
        EXPECT_EQ(error.GetDescription(),
                  "Exception description:\nFile:\t\tTable\nFunction:\t\nLine:\t\t121\n"
                  "Message:\tRecords of table 'Big' would be larger than 2147483647 bytes.\n");
    }
    EXPECT_EQ(table->GetAttributeCount(), 1);
    EXPECT_EQ(table->GetRecordSize(), INT_MAX);
    EXPECT_THROW(MakeTable("T", {{"s", INT_MAX}}), Common::Exception);
}

std::string Printed(const CTable& table)
{
    std::ostringstream out;
    out << table;
    return out.str();
}

TEST(TableTest, PrintedForm)
{
    std::unique_ptr<CTable> emp = MakeTable("Emp", {{"id", kInt}, {"name", 10}});
    AddRow(*emp, {"1", "Ann"});
    AddRow(*emp, {"2", "Bob"});
    EXPECT_EQ(Printed(*emp), "Emp(id int, name char(10))\n1,'Ann'\n2,'Bob'\n");

    std::unique_ptr<CTable> noRecords = MakeTable("E", {{"a", kInt}, {"b", 0}});
    EXPECT_EQ(Printed(*noRecords), "E(a int, b char(0))\n");

    std::unique_ptr<CTable> noColumns = MakeTable("N", {});
    AddRow(*noColumns, {});
    AddRow(*noColumns, {});
    EXPECT_EQ(Printed(*noColumns), "N()\n\n\n");

    std::unique_ptr<CTable> values =
        MakeTable("select(Emp,EQ(id,1))", {{"n", kInt}, {"s", 4}, {"n", kInt}});
    AddRow(*values, {"-7", "", "0"});
    AddRow(*values, {"-2147483648", "a b", "2147483647"});
    AddRow(*values, {"5", "\xE9t\xE9", "-0"});
    EXPECT_EQ(Printed(*values),
              "select(Emp,EQ(id,1))(n int, s char(4), n int)\n"
              "-7,'',0\n"
              "-2147483648,'a b',2147483647\n"
              "5,'\xE9t\xE9',0\n");

    // A quote inside a text is written twice, whether the text is short enough to be printed
    // byte by byte or not, wherever the quote stands and when the text fills its field.
    std::unique_ptr<CTable> quoted = MakeTable("Q", {{"s", 4}, {"l", 34}});
    AddRow(*quoted, {"'", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'"});
    AddRow(*quoted, {"a'b'", "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'"});
    AddRow(*quoted, {"abcd", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"});
    EXPECT_EQ(Printed(*quoted),
              "Q(s char(4), l char(34))\n"
              "'''','xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'''\n"
              "'a''b''','''xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'''\n"
              "'abcd','xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'\n");
}

TEST(TableTest, PrintingReturnsTheStreamForChaining)
{
    std::unique_ptr<CTable> table = RaevalTest::IntTable("T", {1});
    std::ostringstream out;
    out << "before\n" << *table << "\n" << *table;
    EXPECT_EQ(out.str(), "before\nT(x int)\n1\n\nT(x int)\n1\n");
}

// A table far larger than any output buffer prints exactly as line after line would.
TEST(TableTest, LargeTablePrintsEveryLine)
{
    std::unique_ptr<CTable> table = MakeTable("T", {{"n", kInt}, {"s", 20}});
    std::string expected = "T(n int, s char(20))\n";
    for (int i = 0; i < 20000; ++i)
    {
        std::string text = "row" + std::to_string(i * 7919);
        AddRow(*table, {std::to_string(i - 10000), text});
        expected += std::to_string(i - 10000) + ",'" + text + "'\n";
    }
    EXPECT_EQ(Printed(*table), expected);
}

}  // namespace

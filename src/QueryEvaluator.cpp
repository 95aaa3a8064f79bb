#include "stdafx.h"
#include "QueryEvaluator.h"

#include <filesystem>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{
// The line that each raise site reports.
const int kLineNotFound = 45;
const int kLineNotFoundString = 34;
const int kLineSameFile = 48;
const int kLineNotWritable = 52;
const int kLineWriteFailed = 96;
const int kLineNoMemory = 20;
const int kLineIllegalLength = 131;
const int kLineLengthOutOfRange = 133;
const int kLineFieldOutOfRange = 137;
const int kLineValueTooLong = 140;
const int kLineNestedTooDeep = 205;
const int kLineIllegalTable = 230;
const int kLineTooManyNames = 250;
const int kLineIllegalAttribute = 274;
const int kLineIllegalOperator = 310;
const int kLineOperandOutOfRange = 340;
const char kFile[] = "QueryEvaluator";

// The file name that stands for standard input, as the input, and standard output, as the
// output.
bool IsStandardStream(const std::string& name)
{
    return name == "-";
}
}  // namespace

#define RAEVAL_EXCEPTION_KIND_1(Kind, Template)                                                  \
    CQueryEvaluator::Kind::Kind(const char* file, const char* function, int line, const char* a) \
        : Exception(ComposeString(Template, a), file, function, line)                            \
    {                                                                                            \
    }
RAEVAL_EXCEPTION_KIND_1(Exception_FileNotFound, "The file '%s' was not found.")
RAEVAL_EXCEPTION_KIND_1(Exception_FileNotWritable, "The file '%s' could not be written.")
RAEVAL_EXCEPTION_KIND_1(Exception_SameFile, "The file '%s' is both the input and the output.")
RAEVAL_EXCEPTION_KIND_1(Exception_IllegalAttribute, "Attribute '%s' doesn't exist.")
RAEVAL_EXCEPTION_KIND_1(Exception_IllegalLength, "Attribute '%s' has a negative length.")
RAEVAL_EXCEPTION_KIND_1(Exception_IllegalNumber, "Number '%s' is out of range.")
RAEVAL_EXCEPTION_KIND_1(Exception_IllegalTable, "Table '%s' doesn't exist.")
RAEVAL_EXCEPTION_KIND_1(Exception_IllegalOperator, "Operator '%s' doesn't exist.")
RAEVAL_EXCEPTION_KIND_1(Exception_TooManyNames, "Too many names for table '%s'.")
RAEVAL_EXCEPTION_KIND_1(Exception_NestedTooDeep, "The query is nested deeper than %s levels.")
#undef RAEVAL_EXCEPTION_KIND_1

CQueryEvaluator::Exception_ValueTooLong::Exception_ValueTooLong(const char* file,
                                                                const char* function, int line,
                                                                const char* value,
                                                                const char* attribute)
    : Exception(ComposeString("Value '%s' doesn't fit into attribute '%s'.", value, attribute),
                file, function, line)
{
}

CQueryEvaluator::CNesting::CNesting(int& depth) : m_Depth(depth)
{
    if (m_Depth >= kMaxDepth)
    {
        throw Exception_NestedTooDeep(kFile, "", kLineNestedTooDeep,
                                      std::to_string(kMaxDepth).c_str());
    }
    ++m_Depth;
}

// ---------------------------------------------------------------------------------------------
// The run

CQueryEvaluator::CQueryEvaluator(const char* inputName, const char* outputName)
    : m_pInput(IsStandardStream(inputName) ? &std::cin : &m_Input),
      m_pOutput(IsStandardStream(outputName) ? &std::cout : &m_Output),
      m_Lexer(m_pInput),
      m_pSelectionTable(nullptr),
      m_Depth(0)
{
    Open(inputName, outputName, kLineNotFound);
}

// The names come by value, as the class declares this constructor.
// cppcheck-suppress passedByValue
// NOLINTNEXTLINE(performance-unnecessary-value-param)
CQueryEvaluator::CQueryEvaluator(std::string inputName, std::string outputName)
    : m_pInput(IsStandardStream(inputName) ? &std::cin : &m_Input),
      m_pOutput(IsStandardStream(outputName) ? &std::cout : &m_Output),
      m_Lexer(m_pInput),
      m_pSelectionTable(nullptr),
      m_Depth(0)
{
    Open(inputName, outputName, kLineNotFoundString);
}

// A directory opens as a stream but cannot be read, so it counts as a missing file. The output
// is compared with the input before it is opened, since opening it empties it. A standard
// stream is neither opened nor compared.
void CQueryEvaluator::Open(const std::string& inputName, const std::string& outputName,
                           int notFoundLine)
{
    std::error_code error;
    if (m_pInput == &m_Input)
    {
        m_Input.open(inputName);
        if (!m_Input.is_open() || std::filesystem::is_directory(inputName, error))
        {
            throw Exception_FileNotFound(kFile, "", notFoundLine, inputName.c_str());
        }
    }
    if (m_pInput == &m_Input && m_pOutput == &m_Output &&
        std::filesystem::equivalent(inputName, outputName, error))
    {
        throw Exception_SameFile(kFile, "", kLineSameFile, outputName.c_str());
    }
    if (m_pOutput == &m_Output)
    {
        m_Output.open(outputName, std::ios::out | std::ios::trunc);
        if (!m_Output.is_open())
        {
            throw Exception_FileNotWritable(kFile, "", kLineNotWritable, outputName.c_str());
        }
    }
    m_OutputName = outputName;
    InitRelationalExpressions();
}

CQueryEvaluator::~CQueryEvaluator()
{
    for (CTable* table : m_Tables)
    {
        delete table;
    }
    for (CExpression* condition : m_Conditions)
    {
        delete condition;
    }
    for (COperand* constant : m_Constants)
    {
        delete constant;
    }
}

// Every line up to the first empty one, joined without separators. A carriage return ending a
// line is dropped, so files with CRLF line ends read the same.
std::string CQueryEvaluator::ReadQueryText()
{
    std::string text;
    std::string line;
    while (std::getline(*m_pInput, line))
    {
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        if (line.empty())
        {
            break;
        }
        text += line;
    }
    return text;
}

void CQueryEvaluator::WriteOutput(const CTable& table)
{
    *m_pOutput << table;
}

void CQueryEvaluator::Execute()
{
    std::string query = ReadQueryText();
    ReadTables();
    if (!m_ResultFormat)
    {
        *m_pOutput << query << "\n\n";
        for (const CTable* table : m_Tables)
        {
            WriteOutput(*table);
            *m_pOutput << "\n";
        }
    }
    std::stringstream queryStream(query);
    // A query without any lexeme must not see the last lexeme of the tables.
    *m_Lexer = SLexeme{std::string(), LEXEME_NONE};
    m_Lexer.SetInput(&queryStream);
    ++m_Lexer;
    const CTable* result = ParseQuery();
    if (m_ResultFormat)
    {
        WriteResult(*m_pOutput, *result, *m_ResultFormat);
    }
    else
    {
        WriteOutput(*result);
    }
    m_pOutput->flush();
    if (!*m_pOutput)
    {
        throw Exception_FileNotWritable(kFile, "", kLineWriteFailed, m_OutputName.c_str());
    }
}

int CQueryEvaluator::Run(const char* inputName, const char* outputName, std::ostream& err,
                         std::optional<EResultFormat> resultFormat)
{
    try
    {
        CQueryEvaluator evaluator(inputName, outputName);
        evaluator.SetResultFormat(resultFormat);
        evaluator.Execute();
        return 0;
    }
    catch (const Common::Exception& error)
    {
        err << error.GetDescription() << "\n" << std::flush;
    }
    catch (const std::bad_alloc&)
    {
        err << Common::Exception("Not enough memory.", kFile, "", kLineNoMemory).GetDescription()
            << "\n"
            << std::flush;
    }
    catch (const std::length_error&)
    {
        err << Common::Exception("Not enough memory.", kFile, "", kLineNoMemory).GetDescription()
            << "\n"
            << std::flush;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The table section: tables separated by empty lines, each a header line and record lines.

CTable* CQueryEvaluator::AddTable(CTable* table)
{
    std::unique_ptr<CTable> owned(table);
    m_Tables.push_back(table);
    return owned.release();
}

void CQueryEvaluator::ReadTables()
{
    ++m_Lexer;
    while (!m_Lexer.AtEnd() && *m_Lexer == LEXEME_NAME)
    {
        CTable* table = AddTable(new CTable(m_Lexer->text));
        m_TableMap[table->GetName()] = table;
        ++m_Lexer;
        ReadHeader(table);
        ReadRecords(table);
        while (!m_Lexer.PastEnd() && AtPunctuation("\n"))
        {
            ++m_Lexer;
        }
    }
}

// "(" column definitions ")" and whatever stands before the line end.
void CQueryEvaluator::ReadHeader(CTable* table)
{
    m_Lexer.Expect("(");
    while (*m_Lexer != ")" && !m_Lexer.PastEnd())
    {
        ReadColumn(table);
        if (*m_Lexer == ",")
        {
            ++m_Lexer;
        }
    }
    m_Lexer.Expect(")");
    SkipToNextLine();
}

// name "int" | name "char" "(" N ")". Any other type word is taken for the next column's name.
void CQueryEvaluator::ReadColumn(CTable* table)
{
    std::string name = m_Lexer->text;
    ++m_Lexer;
    if (*m_Lexer == "int")
    {
        table->AddIntegerAttribute(name);
        ++m_Lexer;
    }
    else if (*m_Lexer == "char")
    {
        ++m_Lexer;
        m_Lexer.Expect("(");
        int length;
        if (ScanInteger(m_Lexer->text.c_str(), length) == SCAN_OUT_OF_RANGE)
        {
            throw Exception_IllegalNumber(kFile, "", kLineLengthOutOfRange, m_Lexer->text.c_str());
        }
        if (length < 0)
        {
            throw Exception_IllegalLength(kFile, "", kLineIllegalLength, name.c_str());
        }
        ++m_Lexer;
        m_Lexer.Expect(")");
        table->AddStringAttribute(name, length);
    }
}

// One record per line, fields separated by ",", up to an empty line or the end of the input.
// Missing and empty fields stay 0 or empty; surplus fields are ignored up to the line end.
void CQueryEvaluator::ReadRecords(CTable* table)
{
    while (!m_Lexer.PastEnd() && !AtPunctuation("\n"))
    {
        char* record = table->CreateRecord();
        table->Insert(record);
        for (int i = 0; i < table->GetAttributeCount(); ++i)
        {
            if (!AtPunctuation(","))
            {
                ReadField(table->GetAttribute(i), record);
                ++m_Lexer;
            }
            if (m_Lexer.PastEnd() || !AtPunctuation(","))
            {
                break;
            }
            ++m_Lexer;
            if (m_Lexer.PastEnd() || AtPunctuation("\n"))
            {
                break;
            }
        }
        SkipToNextLine();
    }
}

// Past the next line end, or to the end of the input.
void CQueryEvaluator::SkipToNextLine()
{
    while (!m_Lexer.PastEnd() && !AtPunctuation("\n"))
    {
        ++m_Lexer;
    }
    if (!m_Lexer.PastEnd())
    {
        ++m_Lexer;
    }
}

// Punctuation only: a quoted "," or line end is a field's text, not a separator.
bool CQueryEvaluator::AtPunctuation(const char* text)
{
    return *m_Lexer == LEXEME_PUNCTUATION && *m_Lexer == text;
}

void CQueryEvaluator::ReadField(CAttribute* attribute, char* record)
{
    const std::string& text = m_Lexer->text;
    if (attribute->ParseTo(record, text.c_str()))
    {
        return;
    }
    if (attribute->GetType() == TYPE_INT)
    {
        throw Exception_IllegalNumber(kFile, "", kLineFieldOutOfRange, text.c_str());
    }
    throw Exception_ValueTooLong(kFile, "", kLineValueTooLong, text.c_str(),
                                 attribute->GetNameRef().c_str());
}

// ---------------------------------------------------------------------------------------------
// Queries. Each form is evaluated as soon as it is read; its arguments left to right.

// table | rename(...) | select(...) | product(...) | project(...) | union(...) | minus(...)
CTable* CQueryEvaluator::ParseQuery()
{
    CNesting nesting(m_Depth);
    const SLexeme& lexeme = *m_Lexer;
    if (lexeme == "rename")
        return ParseRename();
    if (lexeme == "select")
        return ParseSelect();
    if (lexeme == "product")
        return ParseProduct();
    if (lexeme == "project")
        return ParseProject();
    if (lexeme == "union")
        return ParseUnion();
    if (lexeme == "minus")
        return ParseMinus();
    return ParseTable();
}

// A name that the table map holds: an input table, or a table named by rename.
CTable* CQueryEvaluator::ParseTable()
{
    auto found = m_TableMap.find(m_Lexer->text);
    if (m_Lexer.PastEnd() || found == m_TableMap.end())
    {
        throw Exception_IllegalTable(kFile, "", kLineIllegalTable, m_Lexer->text.c_str());
    }
    ++m_Lexer;
    return found->second;
}

// "(" query "," query ")", after the keyword.
void CQueryEvaluator::ParseOperands(CTable*& left, CTable*& right)
{
    ++m_Lexer;
    m_Lexer.Expect("(");
    left = ParseQuery();
    m_Lexer.Expect(",");
    right = ParseQuery();
    m_Lexer.Expect(")");
}

// union "(" query "," query ")"
CTable* CQueryEvaluator::ParseUnion()
{
    CTable *left, *right;
    ParseOperands(left, right);
    return AddTable(*left + *right);
}

// minus "(" query "," query ")"
CTable* CQueryEvaluator::ParseMinus()
{
    CTable *left, *right;
    ParseOperands(left, right);
    return AddTable(*left - *right);
}

// product "(" query "," query ")"
CTable* CQueryEvaluator::ParseProduct()
{
    CTable *left, *right;
    ParseOperands(left, right);
    return AddTable(*left * *right);
}

// project "(" query "," { attribute [","] } ")"
CTable* CQueryEvaluator::ParseProject()
{
    ++m_Lexer;
    m_Lexer.Expect("(");
    CTable* source = ParseQuery();
    m_Lexer.Expect(",");
    m_pSelectionTable = source;
    std::vector<CAttribute*> attributes;
    while (*m_Lexer != ")" && !m_Lexer.AtEnd())
    {
        attributes.push_back(ParseAttribute());
        ++m_Lexer;
        if (*m_Lexer == ",")
        {
            ++m_Lexer;
        }
    }
    m_Lexer.Expect(")");
    return AddTable(source->Project(attributes));
}

// rename "(" query "," name "(" { name [","] } ")" ")"
// The result is a new table: the source keeps its names, so a table can meet a renamed copy of
// itself, as in a self-join.
CTable* CQueryEvaluator::ParseRename()
{
    ++m_Lexer;
    m_Lexer.Expect("(");
    CTable* source = ParseQuery();
    m_Lexer.Expect(",");
    CTable* renamed = AddTable(source->Copy(m_Lexer->text));
    ++m_Lexer;
    m_Lexer.Expect("(");
    for (int position = 0; *m_Lexer != ")" && !m_Lexer.AtEnd(); ++position)
    {
        if (position >= renamed->GetAttributeCount())
        {
            throw Exception_TooManyNames(kFile, "", kLineTooManyNames, source->GetName().c_str());
        }
        renamed->RenameAttribute(position, m_Lexer->text);
        ++m_Lexer;
        if (*m_Lexer == ",")
        {
            ++m_Lexer;
        }
    }
    m_Lexer.Expect(")");
    m_Lexer.Expect(")");
    m_TableMap[renamed->GetName()] = renamed;
    return renamed;
}

// A column of the selection table; does not advance.
CAttribute* CQueryEvaluator::ParseAttribute()
{
    CAttribute* attribute = m_pSelectionTable->GetAttribute(m_Lexer->text);
    if (attribute == nullptr)
    {
        throw Exception_IllegalAttribute(kFile, "", kLineIllegalAttribute, m_Lexer->text.c_str());
    }
    return attribute;
}

// ---------------------------------------------------------------------------------------------
// Conditions

void CQueryEvaluator::InitRelationalExpressions()
{
    m_Keywords["EQ"] = CRelationalExpression::EQ;
    m_Keywords["NEQ"] = CRelationalExpression::NEQ;
    m_Keywords["LT"] = CRelationalExpression::LT;
    m_Keywords["LTE"] = CRelationalExpression::LTE;
    m_Keywords["GT"] = CRelationalExpression::GT;
    m_Keywords["GTE"] = CRelationalExpression::GTE;
}

// select "(" query "," condition ")"
CTable* CQueryEvaluator::ParseSelect()
{
    ++m_Lexer;
    m_Lexer.Expect("(");
    CTable* left = nullptr;
    CTable* right = nullptr;
    CTable* source = ParseSelectSource(left, right);
    m_Lexer.Expect(",");
    m_pSelectionTable = source;
    std::unique_ptr<CExpression> condition(ParseExpression());
    // The slot comes first, so that nothing can fail once the list owns the condition.
    m_Conditions.push_back(nullptr);
    const CExpression* root = m_Conditions.back() = condition.release();
    m_Lexer.Expect(")");
    if (left != nullptr)
    {
        return AddTable(SelectFromProduct(*source, *left, *right, root));
    }
    return AddTable(source->Select(root));
}

// The query that a selection reads. A product form is not built: its operands are returned in
// left and right, and in its place a table with the product's name and schema but no records,
// so that the condition's names resolve exactly as against the product.
CTable* CQueryEvaluator::ParseSelectSource(CTable*& left, CTable*& right)
{
    if (*m_Lexer != "product")
    {
        return ParseQuery();
    }
    CNesting nesting(m_Depth);
    ParseOperands(left, right);
    return AddTable(ProductSchema(*left, *right));
}

// AND "(" condition "," condition ")" | OR (...) | NOT "(" condition ")" | comparison
CExpression* CQueryEvaluator::ParseExpression()
{
    CNesting nesting(m_Depth);
    if (*m_Lexer == "AND")
        return ParseBoolean(new CAndExpression);
    if (*m_Lexer == "OR")
        return ParseBoolean(new COrExpression);
    if (*m_Lexer == "NOT")
        return ParseNot();
    return ParseComparison();
}

CExpression* CQueryEvaluator::ParseBoolean(CBinaryExpression* node)
{
    std::unique_ptr<CBinaryExpression> owned(node);
    ++m_Lexer;
    m_Lexer.Expect("(");
    node->SetOperand(0, ParseExpression());
    m_Lexer.Expect(",");
    node->SetOperand(1, ParseExpression());
    m_Lexer.Expect(")");
    return owned.release();
}

CExpression* CQueryEvaluator::ParseNot()
{
    std::unique_ptr<CNotExpression> node(new CNotExpression);
    ++m_Lexer;
    m_Lexer.Expect("(");
    node->SetOperand(ParseExpression());
    m_Lexer.Expect(")");
    return node.release();
}

// keyword "(" operand "," operand ")"
CExpression* CQueryEvaluator::ParseComparison()
{
    auto keyword = m_Keywords.find(m_Lexer->text);
    if (m_Lexer.PastEnd() || keyword == m_Keywords.end())
    {
        throw Exception_IllegalOperator(kFile, "", kLineIllegalOperator, m_Lexer->text.c_str());
    }
    std::unique_ptr<CRelationalExpression> node(new CRelationalExpression);
    node->SetType(keyword->second);
    ++m_Lexer;
    m_Lexer.Expect("(");
    node->SetOperand(0, ParseOperand());
    ++m_Lexer;
    m_Lexer.Expect(",");
    node->SetOperand(1, ParseOperand());
    ++m_Lexer;
    m_Lexer.Expect(")");
    return node.release();
}

// A number, a quoted text or a column of the selection table; does not advance. Constants
// belong to the evaluator.
COperand* CQueryEvaluator::ParseOperand()
{
    std::unique_ptr<COperand> constant;
    if (*m_Lexer == LEXEME_NUMBER && !m_Lexer.PastEnd())
    {
        int value;
        if (ScanInteger(m_Lexer->text.c_str(), value) == SCAN_OUT_OF_RANGE)
        {
            throw Exception_IllegalNumber(kFile, "", kLineOperandOutOfRange, m_Lexer->text.c_str());
        }
        constant.reset(new CIntegerOperand(value));
    }
    else if (*m_Lexer == LEXEME_STRING && !m_Lexer.PastEnd())
    {
        constant.reset(new CStringOperand(m_Lexer->text));
    }
    else
    {
        return ParseAttribute();
    }
    m_Constants.push_back(nullptr);
    return m_Constants.back() = constant.release();
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

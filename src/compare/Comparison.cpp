#include "common/stdafx.h"
#include "compare/Comparison.h"
#include "compare/ValueDomains.h"
#include "output/TablePrint.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

std::string Printed(const CTable& table)
{
    std::ostringstream text;
    text << table;
    return text.str();
}

// An input file's text evaluated: its result, or an error.
class CReadBack
{
public:
    explicit CReadBack(const std::string& text) : m_Evaluation("", SEvaluationSettings())
    {
        std::istringstream input(text);
        m_Evaluation.Evaluate(input);
    }
    const CTable* GetResult() const
    {
        return m_Evaluation.GetError() == nullptr ? &m_Evaluation.GetResult() : nullptr;
    }
    const Common::Exception* GetError() const { return m_Evaluation.GetError(); }

private:
    CEvaluation m_Evaluation;
};

// Memory that runs out while a text is read back is the comparison's failure, not the text's.
void ThrowLackOfMemory(const CReadBack& read)
{
    const Common::Exception* error = read.GetError();
    if (error != nullptr && error->GetKind() == EErrorKind::NO_MEMORY)
    {
        throw *error;
    }
}

// "1 record", "2 records"
std::string Count(size_t count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// After the search: empty when the budget ended it; otherwise ", all that the search tries
// (every instance of up to 2 records per table over the first 3 values of each column among
// them)".
std::string DescribeCompleteness(const CCounterexampleSearch& search)
{
    if (!search.IsComplete())
    {
        return std::string();
    }
    std::string text = ", all that the search tries";
    if (search.GetCoveredRecords() == 0)
    {
        return text;
    }
    const std::string values = search.CoversAllValues()
                                   ? std::string("all values")
                                   : "the first " + Count(search.GetCoveredValues(), "value");
    return text + " (every instance of up to " + Count(search.GetCoveredRecords(), "record") +
           " per table over " + values + " of each column among them)";
}

}  // namespace

std::string InputTable(const CTable& table)
{
    std::string text = table.GetHeader() + "\n";
    for (const char* record : table.GetRecords())
    {
        std::string line;
        for (int i = 0; i < table.GetAttributeCount(); ++i)
        {
            line += (i == 0 ? "" : ", ") + table.GetAttribute(i)->GetValue(record);
        }
        text += (table.GetAttributeCount() == 0 ? "''" : line) + "\n";
    }
    return text;
}

CComparison::CComparison(const CEvaluation& reference, const CEvaluation& answer, bool bag,
                         bool strictColumns)
    : m_Reference(reference),
      m_Answer(answer),
      m_Bag(bag),
      m_StrictColumns(strictColumns),
      m_Given(bag)
{
}

CComparison::~CComparison() = default;

CComparison::EVerdict CComparison::CompareGiven()
{
    const CTable& reference = GetReferenceResult();
    const CTable& answer = GetAnswerResult();
    if (!m_StrictColumns)
    {
        m_AnswerOrder = CResultComparison::OrderByName(reference, answer);
        m_Given.SetAnswerOrder(answer, m_AnswerOrder);
    }
    if (m_AnswerOrder.empty() && !CResultComparison::Comparable(reference, answer))
    {
        return m_Verdict = NOT_COMPARABLE;
    }
    return m_Verdict = m_Given.Compare(reference, answer) ? EQUAL : DIFFERENT;
}

std::string CComparison::GetOtherTables() const
{
    std::vector<std::string> referenceHeaders;
    for (const CTable* table : m_Reference.GetFile().GetTables())
    {
        referenceHeaders.push_back(table->GetHeader());
    }
    std::string others;
    for (const CTable* table : m_Answer.GetFile().GetTables())
    {
        const std::string header = table->GetHeader();
        if (std::find(referenceHeaders.begin(), referenceHeaders.end(), header) ==
            referenceHeaders.end())
        {
            others += (others.empty() ? "" : ", ") + header;
        }
    }
    return others;
}

// The search fills the reference's tables and runs the answer's query on them; values come from
// the constants of both queries and the tables of both files.
CComparison::EVerdict CComparison::Search(double seconds)
{
    try
    {
        m_pAnswerPlan = m_Answer.GetFile().BuildPlanOver(m_Reference.GetFile().GetInputs());
    }
    catch (const Common::Exception& error)
    {
        if (!error.HasKind() || error.GetKind() == EErrorKind::NO_MEMORY)
        {
            throw;
        }
        m_NoSearch =
            "the answer's query does not fit the reference's tables. " + error.GetMessage();
        return m_Verdict = NO_SEARCH;
    }
    const CPlan& referencePlan = m_Reference.GetFile().GetPlan();
    const CTable& referenceSchema = referencePlan.GetRoot()->GetSchema();
    const CTable& answerSchema = m_pAnswerPlan->GetRoot()->GetSchema();
    if (m_AnswerOrder.empty()
            ? !CResultComparison::Comparable(referenceSchema, answerSchema)
            : CResultComparison::OrderByName(referenceSchema, answerSchema) != m_AnswerOrder)
    {
        m_NoSearch = "over the reference's tables the answer's result has other columns: " +
                     m_pAnswerPlan->GetRoot()->GetSchema().GetColumnList();
        return m_Verdict = NO_SEARCH;
    }
    CValueDomains values;
    values.AddConstants(referencePlan);
    values.AddConstants(*m_pAnswerPlan);
    for (const CEvaluation* side : {&m_Reference, &m_Answer})
    {
        for (const CTable* table : side->GetFile().GetTables())
        {
            values.AddValues(*table);
        }
    }
    m_pSearch = std::make_unique<CCounterexampleSearch>(referencePlan, *m_pAnswerPlan, values,
                                                        m_Bag, m_AnswerOrder);
    if (!m_pSearch->Run(seconds))
    {
        return m_Verdict = NO_COUNTEREXAMPLE;
    }
    for (size_t t = 0; t < m_pSearch->GetTables().size(); ++t)
    {
        if (m_pSearch->IsRead(t))
        {
            m_Tables += (m_Tables.empty() ? "" : "\n") + InputTable(*m_pSearch->GetTables()[t]);
        }
    }
    return m_Verdict = Reproduces(m_Tables) ? COUNTEREXAMPLE : UNREPRODUCED;
}

std::string CComparison::DescribeGiven() const
{
    const std::string order =
        m_AnswerOrder.empty() ? "" : ", with the columns in another order (compared by name)";
    switch (m_Verdict)
    {
        case NOT_COMPARABLE:
            return "Not comparable: the results' columns differ in number or type.";
        case DIFFERENT:
            return "Different on the given tables" + order + ": " +
                   Count(m_Given.GetMissing().size(), "record") + " missing, " +
                   Count(m_Given.GetExtra().size(), "record") + " extra.";
        default:
            return "Equal on the given tables" + order + ": both results hold the same " +
                   Count(m_Given.GetReferenceCount(), "record") + ".";
    }
}

std::string CComparison::DescribeSearch() const
{
    switch (m_Verdict)
    {
        case NO_SEARCH:
            return "No search for a counterexample: " + m_NoSearch;
        case UNREPRODUCED:
            return "A difference was found that its tables, written out, do not show again: no "
                   "counterexample is reported.";
        case COUNTEREXAMPLE:
            return "Counterexample, found after " +
                   Count(m_pSearch->GetInstanceCount(), "instance") +
                   ": the results differ on these tables.";
        default:
            return "No counterexample in " + Count(m_pSearch->GetInstanceCount(), "instance") +
                   " of up to " + Count(m_pSearch->GetMostRecords(), "record") + " per table" +
                   DescribeCompleteness(*m_pSearch) + ": the queries may be equivalent.";
    }
}

std::string CComparison::AnswerOver(const std::string& tables) const
{
    return m_Answer.GetFile().GetQuery() + "\n\n" + tables;
}

// Whether the tables, read back from their text as an input file with either query, give the
// results found, byte for byte, and those still differ.
bool CComparison::Reproduces(const std::string& tables) const
{
    const CReadBack answer(AnswerOver(tables));
    const CReadBack reference(m_Reference.GetFile().GetQuery() + "\n\n" + tables);
    ThrowLackOfMemory(answer);
    ThrowLackOfMemory(reference);
    if (answer.GetResult() == nullptr || reference.GetResult() == nullptr)
    {
        return false;
    }
    return Printed(*answer.GetResult()) == Printed(m_pSearch->GetAnswerResult()) &&
           Printed(*reference.GetResult()) == Printed(m_pSearch->GetReferenceResult()) &&
           Differ(*reference.GetResult(), *answer.GetResult());
}

// As the results on the given tables were compared: by name when their columns were.
bool CComparison::Differ(const CTable& reference, const CTable& answer) const
{
    CResultComparison comparison(m_Bag);
    if (!m_AnswerOrder.empty())
    {
        if (CResultComparison::OrderByName(reference, answer) != m_AnswerOrder)
        {
            return false;
        }
        comparison.SetAnswerOrder(answer, m_AnswerOrder);
    }
    return !comparison.Compare(reference, answer);
}

std::string CComparison::GivenTablesThatDiffer() const
{
    std::string tables;
    for (const CTable* table : m_Reference.GetFile().GetTables())
    {
        tables += (tables.empty() ? "" : "\n") + InputTable(*table);
    }
    const CReadBack answer(AnswerOver(tables));
    const CReadBack reference(m_Reference.GetFile().GetQuery() + "\n\n" + tables);
    ThrowLackOfMemory(answer);
    ThrowLackOfMemory(reference);
    if (answer.GetResult() == nullptr || reference.GetResult() == nullptr ||
        (m_AnswerOrder.empty() &&
         !CResultComparison::Comparable(*reference.GetResult(), *answer.GetResult())))
    {
        return std::string();
    }
    return Differ(*reference.GetResult(), *answer.GetResult()) ? tables : std::string();
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

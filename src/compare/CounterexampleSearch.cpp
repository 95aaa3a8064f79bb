#include "common/stdafx.h"
#include "compare/CounterexampleSearch.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// Any fixed number: the same instances in the same order on every run.
const uint64_t kSeed = 20261216;
// The clock is read once per this many instances.
const size_t kClockInterval = 64;

std::vector<std::unique_ptr<CTable>> EmptyTables(const CPlan& plan)
{
    std::vector<std::unique_ptr<CTable>> tables;
    for (const std::unique_ptr<CTable>& schema : plan.GetInputs())
    {
        tables.push_back(std::make_unique<CTable>(schema->GetName()));
        tables.back()->SetSchema(schema.get());
    }
    return tables;
}

std::vector<const CTable*> Pointers(const std::vector<std::unique_ptr<CTable>>& tables)
{
    std::vector<const CTable*> pointers;
    pointers.reserve(tables.size());
    for (const std::unique_ptr<CTable>& table : tables)
    {
        pointers.push_back(table.get());
    }
    return pointers;
}

void MarkRead(const CPlan& plan, std::vector<bool>& read)
{
    for (const std::unique_ptr<CPlanNode>& node : plan.GetNodes())
    {
        if (node->GetKind() == CPlanNode::TABLE && node->GetInput() >= 0)
        {
            read[static_cast<size_t>(node->GetInput())] = true;
        }
    }
}

// The number of ways to choose count of space records: different ones, or any for a bag.
// Saturates far above any stage limit.
double Choices(double space, size_t count, bool bag)
{
    double ways = 1;
    for (size_t i = 0; i < count; ++i)
    {
        const double pool = bag ? space + static_cast<double>(i) : space - static_cast<double>(i);
        ways = std::min(ways * std::max(pool, 0.0) / static_cast<double>(i + 1), 1e18);
    }
    return ways;
}

// The next choice of up to most record indices below space, ascending (non-decreasing for a
// bag), ordered by size first: {}, {0}, {1}, ..., {0, 1}, ... Returns false, leaving the
// choice empty, after the last one.
bool NextChoice(std::vector<size_t>& chosen, size_t space, size_t most, bool bag)
{
    const size_t size = chosen.size();
    for (size_t i = size; i-- > 0;)
    {
        const size_t limit = bag ? space - 1 : space - (size - i);
        if (chosen[i] < limit)
        {
            ++chosen[i];
            for (size_t j = i + 1; j < size; ++j)
            {
                chosen[j] = bag ? chosen[i] : chosen[j - 1] + 1;
            }
            return true;
        }
    }
    if (size < most && (bag || size < space) && space > 0)
    {
        chosen.resize(size + 1);
        for (size_t j = 0; j <= size; ++j)
        {
            chosen[j] = bag ? 0 : j;
        }
        return true;
    }
    chosen.clear();
    return false;
}

}  // namespace

CCounterexampleSearch::CCounterexampleSearch(const CPlan& reference, const CPlan& answer,
                                             const CValueDomains& values, bool bag,
                                             const std::vector<size_t>& answerOrder)
    : m_Tables(EmptyTables(reference)),
      m_Read(m_Tables.size(), false),
      m_Domains(m_Tables.size()),
      m_ReferenceRun(reference, Pointers(m_Tables)),
      m_AnswerRun(answer, Pointers(m_Tables)),
      m_Comparison(bag),
      m_Bag(bag),
      m_Random(kSeed)
{
    m_ReferenceRun.SetTiming(false);
    m_AnswerRun.SetTiming(false);
    m_Comparison.SetAnswerOrder(answer.GetRoot()->GetSchema(), answerOrder);
    MarkRead(reference, m_Read);
    MarkRead(answer, m_Read);
    for (size_t t = 0; t < m_Tables.size(); ++t)
    {
        if (m_Read[t])
        {
            m_ReadTables.push_back(t);
        }
        for (const CAttribute* column : m_Tables[t]->GetSchema())
        {
            m_Domains[t].push_back(values.DomainOf(*column));
        }
    }
}

// The results list the tables' records: they go first.
CCounterexampleSearch::~CCounterexampleSearch()
{
    m_ReferenceRun.ClearResults();
    m_AnswerRun.ClearResults();
}

// A budget beyond a year is taken as a year: the clock's ticks would overflow far above it.
bool CCounterexampleSearch::Run(double seconds, size_t maxInstances)
{
    const double kYear = 365.0 * 24 * 3600;
    m_Deadline = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(std::min(std::max(seconds, 0.0), kYear)));
    m_MaxInstances = maxInstances;
    if (!RunStages() && !RunRandom())
    {
        m_Complete = !m_OutOfBudget;
        return false;
    }
    Shrink(m_Found);
    Differs(m_Found);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Trying instances

// Counts the instance against the budget; false once the budget is spent.
bool CCounterexampleSearch::Try(const SInstance& instance)
{
    if (m_OutOfBudget || (m_MaxInstances != 0 && m_Tried >= m_MaxInstances) ||
        (m_Tried % kClockInterval == 0 && std::chrono::steady_clock::now() >= m_Deadline))
    {
        m_OutOfBudget = true;
        return false;
    }
    ++m_Tried;
    for (size_t t : m_ReadTables)
    {
        m_MostRecords = std::max(m_MostRecords, instance.counts[t]);
    }
    if (!Differs(instance))
    {
        return false;
    }
    m_Found = instance;
    return true;
}

bool CCounterexampleSearch::Differs(const SInstance& instance)
{
    Load(instance);
    m_pReferenceResult = &m_ReferenceRun.Evaluate();
    m_pAnswerResult = &m_AnswerRun.Evaluate();
    return !m_Comparison.Compare(*m_pReferenceResult, *m_pAnswerResult);
}

// The results let go of the tables' records before the tables are refilled.
void CCounterexampleSearch::Load(const SInstance& instance)
{
    m_ReferenceRun.ClearResults();
    m_AnswerRun.ClearResults();
    for (size_t t : m_ReadTables)
    {
        CTable& table = *m_Tables[t];
        const std::vector<SDomain>& domains = m_Domains[t];
        const CRecordLayout& layout = table.GetLayout();
        table.DestroyRecords();
        const uint32_t* value = instance.values[t].data();
        for (size_t r = 0; r < instance.counts[t]; ++r)
        {
            char* record = table.CreateRecord();
            for (size_t c = 0; c < layout.GetCount(); ++c, ++value)
            {
                // The field's bytes as the record holds them, its terminator and padding included.
                const SField& field = layout[c];
                field.CopyFrom(record, SField{0, field.size, field.isInt},
                               domains[c].fields[*value].data());
            }
            table.Insert(record);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Phase 1: small instances, systematically

// Stages by growing m + k, so that few records over few values come first.
bool CCounterexampleSearch::RunStages()
{
    size_t& widest = m_Widest;
    for (size_t t : m_ReadTables)
    {
        for (const SDomain& domain : m_Domains[t])
        {
            widest = std::max(widest, domain.fields.size());
        }
    }
    size_t budget = kSystematicLimit;
    for (size_t sum = 2; sum <= widest + kMostSystematicRecords; ++sum)
    {
        for (size_t records = 1; records < sum && records <= kMostSystematicRecords; ++records)
        {
            const size_t values = sum - records;
            const double size = StageSize(values, records);
            if (values > widest || size > static_cast<double>(std::min(kStageLimit, budget)))
            {
                continue;
            }
            budget -= static_cast<size_t>(size);
            if (RunStage(values, records) || m_OutOfBudget)
            {
                return !m_OutOfBudget;
            }
            if (records > m_CoveredRecords ||
                (records == m_CoveredRecords && values > m_CoveredValues))
            {
                m_CoveredRecords = records;
                m_CoveredValues = values;
            }
        }
    }
    return false;
}

// How many records a table can hold that differ in their first values values of each column.
size_t CCounterexampleSearch::RecordSpace(size_t table, size_t values) const
{
    double space = 1;
    for (const SDomain& domain : m_Domains[table])
    {
        space *= static_cast<double>(std::min(values, domain.fields.size()));
    }
    return static_cast<size_t>(std::min(space, 1e9));
}

double CCounterexampleSearch::StageSize(size_t values, size_t records) const
{
    double size = 1;
    for (size_t t : m_ReadTables)
    {
        const double space = static_cast<double>(RecordSpace(t, values));
        double choices = 0;
        for (size_t count = 0; count <= records; ++count)
        {
            choices += Choices(space, count, m_Bag);
        }
        size = std::min(size * choices, 1e18);
    }
    return size;
}

// Record number index of the table's record space, the last column counting fastest.
void CCounterexampleSearch::SetRecord(SInstance& instance, size_t table, size_t record,
                                      size_t index, size_t values) const
{
    const std::vector<SDomain>& domains = m_Domains[table];
    uint32_t* fields = instance.values[table].data() + record * domains.size();
    for (size_t c = domains.size(); c-- > 0;)
    {
        const size_t radix = std::min(values, domains[c].fields.size());
        fields[c] = static_cast<uint32_t>(index % radix);
        index /= radix;
    }
}

// Every choice of records for every table read, as an odometer: the first table read turns
// fastest.
bool CCounterexampleSearch::RunStage(size_t values, size_t records)
{
    std::vector<std::vector<size_t>> chosen(m_Tables.size());
    SInstance instance;
    instance.counts.assign(m_Tables.size(), 0);
    instance.values.resize(m_Tables.size());
    for (;;)
    {
        for (size_t t : m_ReadTables)
        {
            instance.counts[t] = chosen[t].size();
            instance.values[t].resize(chosen[t].size() * ColumnCount(t));
            for (size_t r = 0; r < chosen[t].size(); ++r)
            {
                SetRecord(instance, t, r, chosen[t][r], values);
            }
        }
        if (Try(instance))
        {
            return true;
        }
        if (m_OutOfBudget)
        {
            return false;
        }
        size_t turned = 0;
        while (turned < m_ReadTables.size() &&
               !NextChoice(chosen[m_ReadTables[turned]], RecordSpace(m_ReadTables[turned], values),
                           records, m_Bag))
        {
            ++turned;
        }
        if (turned == m_ReadTables.size())
        {
            return false;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Phase 2: random instances

bool CCounterexampleSearch::RunRandom()
{
    if (m_ReadTables.empty())
    {
        return false;
    }
    SInstance instance;
    instance.counts.assign(m_Tables.size(), 0);
    instance.values.resize(m_Tables.size());
    const size_t kWidths[] = {2, 3, std::numeric_limits<size_t>::max()};
    for (size_t round = 0; !m_OutOfBudget && round < kRandomInstances; ++round)
    {
        MakeRandom(instance, kWidths[round % 3]);
        if (Try(instance))
        {
            return true;
        }
    }
    return false;
}

void CCounterexampleSearch::MakeRandom(SInstance& instance, size_t values)
{
    for (size_t t : m_ReadTables)
    {
        const std::vector<SDomain>& domains = m_Domains[t];
        instance.counts[t] = static_cast<size_t>(m_Random() % (kRandomRecords + 1));
        instance.values[t].resize(instance.counts[t] * domains.size());
        for (size_t i = 0; i < instance.values[t].size(); ++i)
        {
            const size_t width = std::min(values, domains[i % domains.size()].fields.size());
            instance.values[t][i] = static_cast<uint32_t>(m_Random() % width);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Shrinking

void CCounterexampleSearch::Shrink(SInstance& instance)
{
    bool changed = true;
    while (changed)
    {
        changed = DropRecords(instance);
        changed = SimplifyValues(instance) || changed;
    }
}

// Each record that the difference does not need goes, the last ones first.
bool CCounterexampleSearch::DropRecords(SInstance& instance)
{
    bool dropped = false;
    for (size_t t : m_ReadTables)
    {
        const size_t width = ColumnCount(t);
        for (size_t r = instance.counts[t]; r-- > 0;)
        {
            SInstance smaller = instance;
            --smaller.counts[t];
            auto first = smaller.values[t].begin() + static_cast<std::ptrdiff_t>(r * width);
            smaller.values[t].erase(first, first + static_cast<std::ptrdiff_t>(width));
            if (Differs(smaller))
            {
                instance = std::move(smaller);
                dropped = true;
            }
        }
    }
    return dropped;
}

// Each field takes the simplest value that keeps the difference.
bool CCounterexampleSearch::SimplifyValues(SInstance& instance)
{
    bool simplified = false;
    for (size_t t : m_ReadTables)
    {
        const std::vector<SDomain>& domains = m_Domains[t];
        std::vector<uint32_t>& fields = instance.values[t];
        for (size_t i = 0; i < fields.size(); ++i)
        {
            const SDomain& domain = domains[i % domains.size()];
            const uint32_t current = fields[i];
            for (size_t rank = 0; rank < domain.rank[current]; ++rank)
            {
                fields[i] = static_cast<uint32_t>(domain.bySimplicity[rank]);
                if (Differs(instance))
                {
                    simplified = true;
                    break;
                }
                fields[i] = current;
            }
        }
    }
    return simplified;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#include "common/stdafx.h"
#include "provenance/Lineage.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

std::vector<int> AllColumns(const CTable& table)
{
    std::vector<int> columns(static_cast<size_t>(table.GetAttributeCount()));
    for (size_t i = 0; i < columns.size(); ++i)
    {
        columns[i] = static_cast<int>(i);
    }
    return columns;
}

// The columns of table from position first on, count of them.
std::vector<CAttribute*> ColumnsOf(const CTable& table, int first, int count)
{
    const std::vector<CAttribute*>& schema = table.GetSchema();
    return std::vector<CAttribute*>(schema.begin() + first, schema.begin() + first + count);
}

}  // namespace

// Through the value's text, which every column reads: no layout is assumed.
bool StoreValue(CAttribute* column, char* probe, const CAttribute* from, const char* source)
{
    if (column->GetType() == TYPE_INT)
    {
        std::string digits;
        AppendInteger(digits, from->GetIntValue(source));
        return column->ParseTo(probe, digits.c_str());
    }
    return column->ParseTo(probe, from->GetStringValue(source).c_str());
}

bool StoreValue(CAttribute* column, char* probe, const SWrittenValue& value)
{
    if (column->GetType() == TYPE_INT)
    {
        std::string digits;
        AppendInteger(digits, value.integer);
        return column->ParseTo(probe, digits.c_str());
    }
    // A NUL would end the text early: no field holds one.
    return value.text.find('\0') == std::string::npos && column->ParseTo(probe, value.text.c_str());
}

// CValueSet

CValueSet::CValueSet(const CTable& layout, const std::vector<int>& columns) : m_Layout(layout)
{
    for (int position : columns)
    {
        m_Columns.push_back(layout.GetAttribute(position));
    }
}

CValueSet::CValueSet(const CTable& layout) : CValueSet(layout, AllColumns(layout)) {}

bool CValueSet::Add(const char* source, const std::vector<CAttribute*>& from)
{
    std::string record(static_cast<size_t>(m_Layout.GetRecordSize()), '\0');
    for (size_t j = 0; j < m_Columns.size(); ++j)
    {
        if (!StoreValue(m_Columns[j], record.data(), from[j], source))
        {
            return false;
        }
    }
    m_Records.push_back(std::move(record));
    return true;
}

bool CValueSet::Add(const std::vector<const SWrittenValue*>& values)
{
    std::string record(static_cast<size_t>(m_Layout.GetRecordSize()), '\0');
    for (size_t j = 0; j < m_Columns.size(); ++j)
    {
        if (!StoreValue(m_Columns[j], record.data(), *values[j]))
        {
            return false;
        }
    }
    m_Records.push_back(std::move(record));
    return true;
}

int CValueSet::Compare(const char* first, const char* second) const
{
    for (const CAttribute* column : m_Columns)
    {
        const int order = column->GetField().Compare(first, second);
        if (order != 0)
        {
            return order;
        }
    }
    return 0;
}

void CValueSet::Seal()
{
    std::sort(m_Records.begin(), m_Records.end(),
              [this](const std::string& first, const std::string& second)
              { return Compare(first.data(), second.data()) < 0; });
    m_Records.erase(std::unique(m_Records.begin(), m_Records.end(),
                                [this](const std::string& first, const std::string& second)
                                { return Compare(first.data(), second.data()) == 0; }),
                    m_Records.end());
}

bool CValueSet::Contains(const char* record) const
{
    auto found = std::lower_bound(m_Records.begin(), m_Records.end(), record,
                                  [this](const std::string& probe, const char* wanted)
                                  { return Compare(probe.data(), wanted) < 0; });
    return found != m_Records.end() && Compare(found->data(), record) == 0;
}

// CLineage

CLineage::CLineage(const CEvaluation& evaluation)
    : m_Evaluation(evaluation),
      m_Plan(evaluation.GetFile().GetPlan()),
      m_Wanted(m_Plan.GetNodes().size()),
      m_Records(m_Plan.GetNodes().size())
{
}

// Nodes come children first (CPlan::GetNodes), and a renamed table's node after the rename it
// reads, so going down the indices meets every node after all the nodes that read it.
void CLineage::Trace(size_t start, const std::vector<size_t>& records)
{
    m_Records[start] = records;
    std::sort(m_Records[start].begin(), m_Records[start].end());
    m_Records[start].erase(std::unique(m_Records[start].begin(), m_Records[start].end()),
                           m_Records[start].end());
    Pass(start);
    for (size_t node = start; node-- > 0;)
    {
        if (m_Wanted[node] != nullptr)
        {
            Find(node);
            Pass(node);
            m_Wanted[node].reset();
        }
    }
}

// The node's records that equal a wanted one.
void CLineage::Find(size_t node)
{
    m_Wanted[node]->Seal();
    const std::vector<char*>& records = m_Evaluation.GetNodeTable(node)->GetRecords();
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (m_Wanted[node]->Contains(records[i]))
        {
            m_Records[node].push_back(i);
        }
    }
}

// What the node's records that take part want of its operands.
void CLineage::Pass(size_t node)
{
    if (m_Records[node].empty())
    {
        return;
    }
    const CPlanNode& planNode = *m_Plan.GetNodes()[node];
    const int width = m_Evaluation.GetNodeTable(node)->GetAttributeCount();
    auto child = [&](size_t i) { return m_Plan.IndexOf(planNode.GetChild(i)); };
    switch (planNode.GetKind())
    {
        case CPlanNode::TABLE:
            if (planNode.GetTarget() != nullptr)
            {
                Want(node, m_Plan.IndexOf(planNode.GetTarget()), 0, width);
            }
            break;
        case CPlanNode::SELECT:
        case CPlanNode::RENAME:
        case CPlanNode::MINUS:
            Want(node, child(0), 0, width);
            break;
        case CPlanNode::UNION:
            Want(node, child(0), 0, width);
            Want(node, child(1), 0, width);
            break;
        case CPlanNode::PROJECT:
            WantProjected(node, child(0));
            break;
        case CPlanNode::PRODUCT:
        case CPlanNode::JOIN:
        {
            const int left = planNode.GetChild(0)->GetSchema().GetAttributeCount();
            Want(node, child(0), 0, left);
            Want(node, child(1), left, width - left);
            break;
        }
    }
}

CValueSet& CLineage::Wanted(size_t node)
{
    if (m_Wanted[node] == nullptr)
    {
        m_Wanted[node] = std::make_unique<CValueSet>(*m_Evaluation.GetNodeTable(node));
    }
    return *m_Wanted[node];
}

// The child's records that equal the node's records on count columns from position first.
void CLineage::Want(size_t node, size_t child, int first, int count)
{
    const CTable& table = *m_Evaluation.GetNodeTable(node);
    const std::vector<CAttribute*> from = ColumnsOf(table, first, count);
    CValueSet& wanted = Wanted(child);
    for (size_t i : m_Records[node])
    {
        wanted.Add(table.GetRecords()[i], from);
    }
}

// The child's records whose projection is one of the node's records.
void CLineage::WantProjected(size_t node, size_t child)
{
    const CPlanNode& planNode = *m_Plan.GetNodes()[node];
    const CTable& table = *m_Evaluation.GetNodeTable(node);
    const CTable& source = *m_Evaluation.GetNodeTable(child);
    const std::vector<CAttribute*>& sourceSchema = planNode.GetSourceSchema().GetSchema();
    std::vector<int> positions;
    for (const CAttribute* column : planNode.GetColumns())
    {
        positions.push_back(static_cast<int>(
            std::find(sourceSchema.begin(), sourceSchema.end(), column) - sourceSchema.begin()));
    }
    CValueSet projected(source, positions);
    for (size_t i : m_Records[node])
    {
        projected.Add(table.GetRecords()[i], table.GetSchema());
    }
    projected.Seal();
    CValueSet& wanted = Wanted(child);
    for (const char* record : source.GetRecords())
    {
        if (projected.Contains(record))
        {
            wanted.Add(record, source.GetSchema());
        }
    }
}

std::vector<SInputRecord> CLineage::GetInputRecords() const
{
    const CReadNotes* notes = m_Evaluation.GetNotes();
    std::vector<SInputRecord> inputs;
    for (size_t node = 0; node < m_Records.size(); ++node)
    {
        const CPlanNode& planNode = *m_Plan.GetNodes()[node];
        if (planNode.GetKind() != CPlanNode::TABLE || planNode.GetTarget() != nullptr)
        {
            continue;
        }
        const size_t table = static_cast<size_t>(planNode.GetInput());
        const int first =
            notes != nullptr && table < notes->recordLines.size() ? notes->recordLines[table] : 0;
        for (size_t record : m_Records[node])
        {
            inputs.push_back(
                SInputRecord{table, record, first > 0 ? first + static_cast<int>(record) : 0});
        }
    }
    std::sort(inputs.begin(), inputs.end());
    inputs.erase(std::unique(inputs.begin(), inputs.end()), inputs.end());
    return inputs;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#include "common/stdafx.h"
#include "compare/ResultComparison.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

bool CResultComparison::Comparable(const CTable& reference, const CTable& answer)
{
    if (reference.GetAttributeCount() != answer.GetAttributeCount())
    {
        return false;
    }
    for (int i = 0; i < reference.GetAttributeCount(); ++i)
    {
        if (reference.GetAttribute(i)->GetType() != answer.GetAttribute(i)->GetType())
        {
            return false;
        }
    }
    return true;
}

std::vector<size_t> CResultComparison::OrderByName(const CTable& reference, const CTable& answer)
{
    const int count = reference.GetAttributeCount();
    std::vector<size_t> order;
    if (count != answer.GetAttributeCount())
    {
        return order;
    }
    bool moved = false;
    for (int r = 0; r < count; ++r)
    {
        const CAttribute& column = *reference.GetAttribute(r);
        int found = -1;
        for (int a = 0; a < count; ++a)
        {
            if (answer.GetAttribute(a)->GetName() == column.GetName())
            {
                // A name held twice leaves the order open.
                found = found < 0 ? a : count;
            }
        }
        if (found < 0 || found == count ||
            answer.GetAttribute(found)->GetType() != column.GetType() ||
            std::find(order.begin(), order.end(), static_cast<size_t>(found)) != order.end())
        {
            return std::vector<size_t>();
        }
        moved = moved || found != r;
        order.push_back(static_cast<size_t>(found));
    }
    return moved ? order : std::vector<size_t>();
}

void CResultComparison::SetAnswerOrder(const CTable& answer, const std::vector<size_t>& order)
{
    m_Reordered = !order.empty();
    m_AnswerLayout.Clear();
    for (size_t column : order)
    {
        m_AnswerLayout.Add(answer.GetLayout()[column]);
    }
}

// The table's records, ascending by the layout, each once for a set.
void CResultComparison::Prepare(const CTable& table, const CRecordLayout& layout,
                                std::vector<const char*>& records) const
{
    records.assign(table.GetRecords().begin(), table.GetRecords().end());
    auto less = [&layout](const char* a, const char* b) { return layout.Compare(a, b) < 0; };
    std::sort(records.begin(), records.end(), less);
    if (!m_Bag)
    {
        auto same = [&layout](const char* a, const char* b) { return layout.Compare(a, b) == 0; };
        records.erase(std::unique(records.begin(), records.end(), same), records.end());
    }
}

// A merge of the two sorted lists: equal records pair off, the others are missing or extra. A
// text field reads up to its terminator, so char(N) and char(M) fields compare by their texts
// alone.
bool CResultComparison::Compare(const CTable& reference, const CTable& answer)
{
    const CRecordLayout& referenceLayout = reference.GetLayout();
    const CRecordLayout& answerLayout = m_Reordered ? m_AnswerLayout : answer.GetLayout();
    Prepare(reference, referenceLayout, m_Reference);
    Prepare(answer, answerLayout, m_Answer);
    m_Missing.clear();
    m_Extra.clear();
    size_t r = 0, a = 0;
    while (r < m_Reference.size() && a < m_Answer.size())
    {
        const int order = referenceLayout.CompareWith(m_Reference[r], answerLayout, m_Answer[a]);
        if (order < 0)
        {
            m_Missing.push_back(m_Reference[r++]);
        }
        else if (order > 0)
        {
            m_Extra.push_back(m_Answer[a++]);
        }
        else
        {
            ++r;
            ++a;
        }
    }
    m_Missing.insert(m_Missing.end(), m_Reference.begin() + static_cast<std::ptrdiff_t>(r),
                     m_Reference.end());
    m_Extra.insert(m_Extra.end(), m_Answer.begin() + static_cast<std::ptrdiff_t>(a),
                   m_Answer.end());
    return m_Missing.empty() && m_Extra.empty();
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

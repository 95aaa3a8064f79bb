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

// The table's records, ascending, each once for a set.
void CResultComparison::Prepare(const CTable& table, std::vector<const char*>& records) const
{
    const CRecordLayout& layout = table.GetLayout();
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
    Prepare(reference, m_Reference);
    Prepare(answer, m_Answer);
    m_Missing.clear();
    m_Extra.clear();
    const CRecordLayout& referenceLayout = reference.GetLayout();
    const CRecordLayout& answerLayout = answer.GetLayout();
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

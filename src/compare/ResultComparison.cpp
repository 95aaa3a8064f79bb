#include "common/stdafx.h"
#include "compare/ResultComparison.h"
#include "table/AttributeInt.h"
#include "table/AttributeString.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// The order of a record of one result against a record of the other, field by field: the
// order that both tables' own Compare give when their layouts agree. A text field reads up to
// its terminator, so char(N) and char(M) fields compare by their texts alone.
template <typename Fields>
int Order(const char* first, const Fields& firstFields, const char* second,
          const Fields& secondFields)
{
    for (size_t i = 0; i < firstFields.size(); ++i)
    {
        const char* left = first + firstFields[i].offset;
        const char* right = second + secondFields[i].offset;
        int order;
        if (firstFields[i].isInt)
        {
            const int a = CAttributeInt::ReadField(left);
            const int b = CAttributeInt::ReadField(right);
            order = (a > b) - (a < b);
        }
        else
        {
            order = CAttributeString::CompareFields(left, right);
        }
        if (order != 0)
        {
            return order;
        }
    }
    return 0;
}

}  // namespace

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
void CResultComparison::Prepare(const CTable& table, std::vector<SField>& fields,
                                std::vector<const char*>& records) const
{
    fields.clear();
    for (const CAttribute* column : table.GetSchema())
    {
        fields.push_back(
            SField{static_cast<size_t>(column->GetOffset()), column->GetType() == TYPE_INT});
    }
    records.assign(table.GetRecords().begin(), table.GetRecords().end());
    auto less = [&fields](const char* a, const char* b) { return Order(a, fields, b, fields) < 0; };
    std::sort(records.begin(), records.end(), less);
    if (!m_Bag)
    {
        auto same = [&fields](const char* a, const char* b)
        { return Order(a, fields, b, fields) == 0; };
        records.erase(std::unique(records.begin(), records.end(), same), records.end());
    }
}

// A merge of the two sorted lists: equal records pair off, the others are missing or extra.
bool CResultComparison::Compare(const CTable& reference, const CTable& answer)
{
    Prepare(reference, m_ReferenceFields, m_Reference);
    Prepare(answer, m_AnswerFields, m_Answer);
    m_Missing.clear();
    m_Extra.clear();
    size_t r = 0, a = 0;
    while (r < m_Reference.size() && a < m_Answer.size())
    {
        const int order = Order(m_Reference[r], m_ReferenceFields, m_Answer[a], m_AnswerFields);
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

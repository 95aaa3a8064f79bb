#include "common/stdafx.h"
#include "table/RecordLayout.h"
#include "table/Attribute.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

CRecordLayout::CRecordLayout(const std::vector<CAttribute*>& columns)
{
    m_Fields.reserve(columns.size());
    for (const CAttribute* column : columns)
    {
        m_Fields.push_back(column->GetField());
    }
}

bool CRecordLayout::Matches(const CRecordLayout& other) const
{
    return std::equal(m_Fields.begin(), m_Fields.end(), other.m_Fields.begin(),
                      other.m_Fields.end(),
                      [](const SField& first, const SField& second)
                      { return first.isInt == second.isInt && first.size == second.size; });
}

size_t CRecordLayout::PrintedSize() const
{
    size_t size = 1;
    for (const SField& field : m_Fields)
    {
        size += field.PrintedSize() + 1;
    }
    return size;
}

void CRecordLayout::Append(std::string& out, const char* record) const
{
    for (size_t i = 0; i < m_Fields.size(); ++i)
    {
        if (i != 0)
        {
            out += ',';
        }
        m_Fields[i].Append(out, record);
    }
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

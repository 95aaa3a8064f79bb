#include "common/stdafx.h"
#include "table/RecordLayout.h"
#include "table/Attribute.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Eight bytes a step where words are read lowest byte first.
int CompareTexts(const char* first, const char* second, size_t size)
{
    size_t i = 0;
#ifdef RAEVAL_WORDS_LOWEST_BYTE_FIRST
    for (; i + 8 <= size; i += 8)
    {
        uint64_t a;
        uint64_t b;
        std::memcpy(&a, first + i, sizeof a);
        std::memcpy(&b, second + i, sizeof b);
        const uint64_t differs = a ^ b;
        const uint64_t ends = BytesEqualTo(a, 0);
        if ((differs | ends) == 0)
        {
            continue;
        }
        const unsigned at = static_cast<unsigned>(__builtin_ctzll(differs | ends)) / 8;
        // Either the texts differ at byte at, or first ends there and second with it.
        return static_cast<int>(static_cast<unsigned char>(first[i + at])) -
               static_cast<int>(static_cast<unsigned char>(second[i + at]));
    }
#endif
    for (; i < size; ++i)
    {
        const int order = static_cast<int>(static_cast<unsigned char>(first[i])) -
                          static_cast<int>(static_cast<unsigned char>(second[i]));
        if (order != 0 || first[i] == 0)
        {
            return order;
        }
    }
    return 0;
}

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

#include "common/stdafx.h"
#include "table/AttributeString.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

std::string CAttributeString::GetTypeName() const
{
    std::string name = "char(";
    AppendInteger(name, m_Size - 1);
    return name + ")";
}

void CAttributeString::AppendValue(std::string& out, const char* record) const
{
    out += '\'';
    out += record + GetOffset();
    out += '\'';
}

bool CAttributeString::ParseTo(char* record, const char* text)
{
    size_t length = std::strlen(text);
    if (length >= static_cast<size_t>(m_Size))
    {
        return false;
    }
    std::memcpy(record + GetOffset(), text, length + 1);
    return true;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#include "common/stdafx.h"
#include "table/Attribute.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

std::string CAttribute::GetValue(const char* record) const
{
    std::string value;
    m_Field.Append(value, record);
    return value;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

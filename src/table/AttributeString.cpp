#include "common/stdafx.h"
#include "table/AttributeString.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

std::string CAttributeString::GetTypeName() const
{
    std::string name = "char(";
    AppendInteger(name, GetDeclaredSize() - 1);
    return name + ")";
}

bool CAttributeString::ParseTo(char* record, const char* text) const
{
    return GetField().WriteText(record, text, std::strlen(text), false);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

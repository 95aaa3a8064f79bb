#include "common/stdafx.h"
#include "table/Operand.h"

#include <charconv>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

void AppendInteger(std::string& out, int value)
{
    char digits[16];
    std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

std::string CIntegerOperand::GetName() const
{
    std::string name;
    AppendInteger(name, m_Value);
    return name;
}

std::string CStringOperand::GetName() const
{
    std::string name = "'";
    for (char c : m_Value)
    {
        name += c;
        if (c == '\'')
        {
            name += '\'';
        }
    }
    return name + "'";
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#include "stdafx.h"
#include "Operand.h"

#include <charconv>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

EScanResult ScanInteger(const char* text, int& value)
{
    value = 0;
    // The white space of the "C" locale, the only one this program runs in, without a call per
    // character: every field of every loaded record comes through here.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
    {
        ++text;
    }
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
    {
        ++text;
    }
    if (*text < '0' || *text > '9')
    {
        return SCAN_NONE;
    }
    // Accumulated as a magnitude so that -2147483648 fits.
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    long long magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        magnitude = magnitude * 10 + (*text - '0');
        if (magnitude > limit)
        {
            return SCAN_OUT_OF_RANGE;
        }
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return SCAN_OK;
}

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

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

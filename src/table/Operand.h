// Operands: anything that yields a typed value for a record, columns and query constants alike.
#ifndef RAEVAL_OPERAND_H
#define RAEVAL_OPERAND_H

#include "common/stdafx.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

enum EAttributeType
{
    TYPE_INT = 1,
    TYPE_STRING = 2
};

// What reading a decimal integer out of a text gave.
enum EScanResult
{
    SCAN_NONE,         // the text does not begin with a number: the value is 0
    SCAN_OK,           // the value was read
    SCAN_OUT_OF_RANGE  // a number, but not a 32-bit signed one
};

// Reads an integer as "%d" does: leading white space, an optional sign, then digits up to the
// first other character. Unlike sscanf it tells a number that does not fit in an int apart.
// With end, SCAN_OK also gives the first character after the digits.
// Inline: the loader reads every int field of every record through it.
inline EScanResult ScanInteger(const char* text, int& value, const char** end = nullptr)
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
    if (end != nullptr)
    {
        *end = text;
    }
    return SCAN_OK;
}

// Appends the decimal form of value, as "%d" writes it.
void AppendInteger(std::string& out, int value);

// Reading an operand of the other type yields a neutral value: 0 or the empty string.
class COperand
{
public:
    virtual ~COperand() = default;
    // The printed form: a column's name, a number in decimal, a text between single quotes.
    virtual std::string GetName() const = 0;
    virtual EAttributeType GetType() const = 0;
    virtual int GetIntValue(const char* record) const = 0;
    virtual std::string GetStringValue(const char* record) const = 0;
};

class CIntegerOperand : public COperand
{
public:
    explicit CIntegerOperand(int value) : m_Value(value) {}
    std::string GetName() const override;
    EAttributeType GetType() const override { return TYPE_INT; }
    int GetIntValue(const char*) const override { return m_Value; }
    std::string GetStringValue(const char*) const override { return std::string(); }

private:
    int m_Value;
};

class CStringOperand : public COperand
{
public:
    explicit CStringOperand(std::string value) : m_Value(std::move(value)) {}
    std::string GetName() const override { return "'" + m_Value + "'"; }
    EAttributeType GetType() const override { return TYPE_STRING; }
    int GetIntValue(const char*) const override { return 0; }
    std::string GetStringValue(const char*) const override { return m_Value; }

private:
    std::string m_Value;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

#include "common/stdafx.h"
#include "compare/ValueDomains.h"
#include <iterator>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

const int kFreshIntegers[] = {0, 1, 2};
const char* const kFreshTexts[] = {"a", "b", "c", ""};

// Whether an input file can hold the text between quotes and read it back the same.
bool Writable(const std::string& text)
{
    return text.find_first_of("'\n\r") == std::string::npos && text.find('\0') == std::string::npos;
}

// The values of the three lists in order, each once.
template <typename Value>
std::vector<Value> Joined(const std::vector<Value>& first, const std::vector<Value>& second,
                          const std::vector<Value>& third)
{
    std::vector<Value> joined;
    for (const std::vector<Value>* list : {&first, &second, &third})
    {
        for (const Value& value : *list)
        {
            if (std::find(joined.begin(), joined.end(), value) == joined.end())
            {
                joined.push_back(value);
            }
        }
    }
    return joined;
}

// The domain of the values listed in tried order; simple lists the same values from the
// simplest. encode gives a value's field.
template <typename Value, typename Encode>
SDomain MakeDomain(const std::vector<Value>& tried, const std::vector<Value>& simple, Encode encode)
{
    SDomain domain;
    for (const Value& value : tried)
    {
        domain.fields.push_back(encode(value));
        domain.rank.push_back(
            static_cast<size_t>(std::find(simple.begin(), simple.end(), value) - simple.begin()));
    }
    domain.bySimplicity.resize(tried.size());
    for (size_t i = 0; i < tried.size(); ++i)
    {
        domain.bySimplicity[domain.rank[i]] = i;
    }
    return domain;
}

}  // namespace

void CValueDomains::AddInteger(std::vector<int>& values, int value, size_t limit)
{
    if (values.size() < limit && std::find(values.begin(), values.end(), value) == values.end())
    {
        values.push_back(value);
    }
}

void CValueDomains::AddText(std::vector<std::string>& values, const std::string& text, size_t limit)
{
    if (values.size() < limit && Writable(text) &&
        std::find(values.begin(), values.end(), text) == values.end())
    {
        values.push_back(text);
    }
}

void CValueDomains::AddConstants(const CPlan& plan)
{
    const size_t unlimited = std::numeric_limits<size_t>::max();
    for (const std::unique_ptr<COperand>& constant : plan.GetConstants())
    {
        if (constant->GetType() == TYPE_STRING)
        {
            AddText(m_TextConstants, constant->GetStringValue(nullptr), unlimited);
            continue;
        }
        const int value = constant->GetIntValue(nullptr);
        AddInteger(m_IntConstants, value, unlimited);
        if (value > std::numeric_limits<int>::min())
        {
            AddInteger(m_IntConstants, value - 1, unlimited);
        }
        if (value < std::numeric_limits<int>::max())
        {
            AddInteger(m_IntConstants, value + 1, unlimited);
        }
    }
}

void CValueDomains::AddValues(const CTable& table)
{
    for (const char* record : table.GetRecords())
    {
        for (const CAttribute* column : table.GetSchema())
        {
            if (column->GetType() == TYPE_INT)
            {
                AddInteger(m_IntValues, column->GetIntValue(record), kTableValues);
            }
            else
            {
                AddText(m_TextValues, column->GetStringValue(record), kTableValues);
            }
        }
    }
}

// Constants are tried first and fresh values are the simplest.
SDomain CValueDomains::DomainOf(const CAttribute& column) const
{
    // The field alone, at offset 0 of a buffer of its size.
    const SField field{0, column.GetField().size, column.GetField().isInt};
    const size_t size = field.size;
    if (field.isInt)
    {
        const std::vector<int> fresh(std::begin(kFreshIntegers), std::end(kFreshIntegers));
        auto encode = [field](int value)
        {
            std::string bytes(field.size, '\0');
            field.WriteInt(bytes.data(), value);
            return bytes;
        };
        return MakeDomain(Joined(m_IntConstants, fresh, m_IntValues),
                          Joined(fresh, m_IntConstants, m_IntValues), encode);
    }
    auto fitting = [size](const std::vector<std::string>& texts)
    {
        std::vector<std::string> fit;
        std::copy_if(texts.begin(), texts.end(), std::back_inserter(fit),
                     [size](const std::string& text) { return text.size() < size; });
        return fit;
    };
    const std::vector<std::string> fresh =
        fitting(std::vector<std::string>(std::begin(kFreshTexts), std::end(kFreshTexts)));
    const std::vector<std::string> constants = fitting(m_TextConstants);
    const std::vector<std::string> values = fitting(m_TextValues);
    auto encode = [field](const std::string& text)
    {
        std::string bytes(field.size, '\0');
        field.WriteText(bytes.data(), text.data(), text.size(), false);
        return bytes;
    };
    return MakeDomain(Joined(constants, fresh, values), Joined(fresh, constants, values), encode);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

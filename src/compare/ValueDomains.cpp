#include "common/stdafx.h"
#include "compare/ValueDomains.h"
#include <iterator>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

const int kFreshIntegers[] = {0, 1, 2};
const char* const kFreshTexts[] = {"a", "b", "c", ""};

// Whether an input file can hold the byte in a text between quotes and read it back the same.
bool WritableByte(unsigned char byte)
{
    return byte != '\0' && byte != '\'' && byte != '\n' && byte != '\r';
}

// Whether an input file can hold the text between quotes and read it back the same.
bool Writable(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return WritableByte(static_cast<unsigned char>(c)); });
}

// The least and the greatest byte that a written text can hold; texts compare by unsigned bytes.
const unsigned char kLeastByte = 0x01;
const unsigned char kGreatestByte = 0xFF;

// The writable byte next below or above byte, if any.
bool StepByte(unsigned char& byte, int step)
{
    for (int next = byte + step; next >= kLeastByte && next <= kGreatestByte; next += step)
    {
        if (WritableByte(static_cast<unsigned char>(next)))
        {
            byte = static_cast<unsigned char>(next);
            return true;
        }
    }
    return false;
}

}  // namespace

bool TextBelow(const std::string& text, size_t longest, std::string& below)
{
    if (text.size() > longest)
    {
        // Its first longest bytes are below it, and no text that fits lies between.
        below = text.substr(0, longest);
        return true;
    }
    if (text.empty())
    {
        return false;
    }
    below = text;
    auto last = static_cast<unsigned char>(below.back());
    if (!StepByte(last, -1))
    {
        // Nothing fits between the text without its last byte and the text.
        below.pop_back();
        return true;
    }
    below.back() = static_cast<char>(last);
    below.append(longest - below.size(), static_cast<char>(kGreatestByte));
    return true;
}

bool TextAbove(const std::string& text, size_t longest, std::string& above)
{
    above = text.substr(0, longest);
    if (text.size() < longest)
    {
        above += static_cast<char>(kLeastByte);
        return true;
    }
    // Full: the last byte that can grow grows, and what follows it goes.
    while (!above.empty())
    {
        auto last = static_cast<unsigned char>(above.back());
        if (StepByte(last, 1))
        {
            above.back() = static_cast<char>(last);
            return true;
        }
        above.pop_back();
    }
    return false;
}

namespace
{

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

// Each constant that fits, then its neighbours: texts compare by their bytes, and a comparison
// with a constant tells apart the texts just below and just above it as it does for integers.
std::vector<std::string> CValueDomains::WithNeighbours(const std::vector<std::string>& constants,
                                                       size_t longest)
{
    std::vector<std::string> texts;
    auto add = [&texts](const std::string& text)
    {
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
        {
            texts.push_back(text);
        }
    };
    std::string neighbour;
    for (const std::string& constant : constants)
    {
        if (constant.size() <= longest)
        {
            add(constant);
        }
        if (TextBelow(constant, longest, neighbour))
        {
            add(neighbour);
        }
        if (TextAbove(constant, longest, neighbour))
        {
            add(neighbour);
        }
    }
    return texts;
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
    const std::vector<std::string> constants = WithNeighbours(m_TextConstants, size - 1);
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

#include "common/stdafx.h"
#include "table/Keywords.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

const char* const kForms[] = {"select", "project", "rename", "union", "minus", "product"};
const char* const kBooleans[] = {"AND", "OR", "NOT"};
const char* const kComparisons[] = {"EQ", "NEQ", "LT", "LTE", "GT", "GTE"};

template <typename EWord, size_t N>
bool Find(const char* const (&words)[N], const std::string& word, EWord& found, int first)
{
    for (size_t i = 0; i < N; ++i)
    {
        if (word == words[i])
        {
            found = static_cast<EWord>(static_cast<int>(i) + first);
            return true;
        }
    }
    return false;
}

}  // namespace

const char* WordOf(EForm form)
{
    return kForms[static_cast<size_t>(form)];
}

const char* WordOf(EBoolean boolean)
{
    return kBooleans[static_cast<size_t>(boolean)];
}

const char* WordOf(EComparison comparison)
{
    return kComparisons[static_cast<size_t>(comparison) - 1];
}

std::string DerivedName(EForm form, const std::vector<std::string>& parts)
{
    std::string name = std::string(WordOf(form)) + "(";
    for (size_t i = 0; i < parts.size(); ++i)
    {
        name += (i == 0 ? "" : ",") + parts[i];
    }
    return name + ")";
}

bool FindForm(const std::string& word, EForm& form)
{
    return Find(kForms, word, form, 0);
}

bool FindBoolean(const std::string& word, EBoolean& boolean)
{
    return Find(kBooleans, word, boolean, 0);
}

bool FindComparison(const std::string& word, EComparison& comparison)
{
    return Find(kComparisons, word, comparison, 1);
}

std::vector<std::string> FormWords()
{
    return std::vector<std::string>(std::begin(kForms), std::end(kForms));
}

std::vector<std::string> ConditionWords()
{
    std::vector<std::string> words(std::begin(kComparisons), std::end(kComparisons));
    words.insert(words.end(), std::begin(kBooleans), std::end(kBooleans));
    return words;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

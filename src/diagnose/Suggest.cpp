#include "common/stdafx.h"
#include "diagnose/Suggest.h"

#include <cctype>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

bool EqualIgnoringCase(const std::string& first, const std::string& second)
{
    return first.size() == second.size() &&
           std::equal(first.begin(), first.end(), second.begin(),
                      [](char a, char b)
                      {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// One row of the table at a time.
int EditDistance(const std::string& first, const std::string& second)
{
    std::vector<int> row(second.size() + 1);
    for (size_t j = 0; j < row.size(); ++j)
    {
        row[j] = static_cast<int>(j);
    }
    for (size_t i = 1; i <= first.size(); ++i)
    {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= second.size(); ++j)
        {
            const int replaced = diagonal + (first[i - 1] == second[j - 1] ? 0 : 1);
            diagonal = row[j];
            row[j] = std::min({replaced, row[j] + 1, row[j - 1] + 1});
        }
    }
    return row.back();
}

std::string ClosestName(const std::string& word, const std::vector<std::string>& candidates)
{
    if (std::find(candidates.begin(), candidates.end(), word) != candidates.end())
    {
        return std::string();
    }
    for (const std::string& candidate : candidates)
    {
        if (EqualIgnoringCase(word, candidate))
        {
            return candidate;
        }
    }
    std::string closest;
    int best = std::min(3, static_cast<int>(word.size()));
    for (const std::string& candidate : candidates)
    {
        const int distance = EditDistance(word, candidate);
        if (distance < best)
        {
            best = distance;
            closest = candidate;
        }
    }
    return closest;
}

std::string QuoteNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
    {
        joined += (joined.empty() ? "'" : ", '") + name + "'";
    }
    return joined;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

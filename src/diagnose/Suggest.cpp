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

// Three rows of the table: two neighbours swapped look back two rows.
int EditDistance(const std::string& first, const std::string& second)
{
    const size_t width = second.size() + 1;
    std::vector<int> before(width), previous(width), row(width);
    for (size_t j = 0; j < width; ++j)
    {
        previous[j] = static_cast<int>(j);
    }
    for (size_t i = 1; i <= first.size(); ++i)
    {
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j < width; ++j)
        {
            const int replaced = previous[j - 1] + (first[i - 1] == second[j - 1] ? 0 : 1);
            row[j] = std::min({replaced, previous[j] + 1, row[j - 1] + 1});
            if (i > 1 && j > 1 && first[i - 1] == second[j - 2] && first[i - 2] == second[j - 1])
            {
                row[j] = std::min(row[j], before[j - 2] + 1);
            }
        }
        std::swap(before, previous);
        std::swap(previous, row);
    }
    return previous.back();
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
    // A third of the word's bytes, rounded up, fewer than all of them, and never more than
    // two: a short word near every short name suggests nothing.
    std::string closest;
    const int length = static_cast<int>(word.size());
    int best = std::min({2, (length + 2) / 3, length - 1}) + 1;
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

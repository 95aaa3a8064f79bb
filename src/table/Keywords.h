// The words of the query language, each written here once: the forms (which the names of
// derived tables spell out too), the boolean conditions and the comparisons. Case matters.
#ifndef RAEVAL_KEYWORDS_H
#define RAEVAL_KEYWORDS_H

#include "common/stdafx.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

enum class EForm
{
    SELECT,
    PROJECT,
    RENAME,
    UNION,
    MINUS,
    PRODUCT
};

enum class EBoolean
{
    AND,
    OR,
    NOT
};

// The comparisons, numbered as CRelationalExpression::EType numbers them.
enum class EComparison
{
    EQ = 1,
    NEQ,
    LT,
    LTE,
    GT,
    GTE
};

const char* WordOf(EForm form);
const char* WordOf(EBoolean boolean);
const char* WordOf(EComparison comparison);

// The keyword that word is, exactly; false when it is none of that class.
bool FindForm(const std::string& word, EForm& form);
bool FindBoolean(const std::string& word, EBoolean& boolean);
bool FindComparison(const std::string& word, EComparison& comparison);

// The name of a table that a form derives: the form's word, then its parts (the operands'
// names, the printed condition, the columns) between parentheses, separated by commas.
std::string DerivedName(EForm form, const std::vector<std::string>& parts);

// Every word of a class, in the order above, as hints list them.
std::vector<std::string> FormWords();
// The comparisons, then the boolean conditions.
std::vector<std::string> ConditionWords();

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

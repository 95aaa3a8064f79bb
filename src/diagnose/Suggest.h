// Names that a misspelt name may have meant, for hints.
#ifndef RAEVAL_SUGGEST_H
#define RAEVAL_SUGGEST_H

#include "common/stdafx.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Whether the texts differ at most in the case of ASCII letters.
bool EqualIgnoringCase(const std::string& first, const std::string& second);

// The number of bytes to insert, delete or replace, and of neighbours to swap, to turn one text
// into the other.
int EditDistance(const std::string& first, const std::string& second);

// The candidate that word was most likely meant to be: the first that differs from it only in
// the case of ASCII letters, else the nearest within a third of word's bytes, rounded up,
// fewer edits than word has bytes, and at most two edits (the first of equals). Empty when none is
// near, or when word is a candidate itself.
std::string ClosestName(const std::string& word, const std::vector<std::string>& candidates);

// The names in order, each between single quotes, joined by ", ".
std::string QuoteNames(const std::vector<std::string>& names);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

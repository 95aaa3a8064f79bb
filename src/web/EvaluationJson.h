// The structures of WebApi.h as JSON, the one form that the playground page and the HTML report
// read. web/README.md documents the shape; every object has "version": 1 and a "kind".
#ifndef RAEVAL_EVALUATIONJSON_H
#define RAEVAL_EVALUATIONJSON_H

#include "common/stdafx.h"
#include "web/WebApi.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Writes text as a JSON string, quotes included. Valid UTF-8 stays as it is; '"', '\' and the
// control bytes below 0x20 are escaped, and so are '<', '>' and '&' (\u003c ...), so that the
// JSON can stand inside an HTML script element. A byte that is not part of valid UTF-8 is
// written as the lone surrogate \udcXX (U+DC00 plus the byte), so that any bytes can be told
// apart and recovered from the string.
void WriteJsonString(std::ostream& out, const std::string& text);

// {"version": 1, "kind": "evaluation", ...}: one object, no line ends.
std::string EvaluationJson(const SEvaluation& evaluation);
// {"version": 1, "kind": "comparison", ...}
std::string ComparisonJson(const SComparison& comparison);
// {"version": 1, "kind": "sql", ...}
std::string SqlScriptsJson(const SSqlScripts& scripts);
// {"version": 1, "kind": "why", ...} and {"version": 1, "kind": "why-not", ...}
std::string WhyJson(const SShownWhy& why);
std::string WhyNotJson(const SShownWhyNot& whyNot);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

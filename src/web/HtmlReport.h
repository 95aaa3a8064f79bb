// raeval --html: one run as a single HTML file that needs nothing else, no other file and no
// network: the input, the plan as a picture, every node's table, the result or the located
// diagnostic. It renders with the playground page's own style and scripts (web/), inlined.
#ifndef RAEVAL_HTMLREPORT_H
#define RAEVAL_HTMLREPORT_H

#include "common/stdafx.h"
#include "web/WebApi.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Rows shown of each table in a report; longer tables show their count.
const size_t kReportRows = 200;

// Writes the report of the evaluation of input, read from the file inputName (shown as its
// title), to out.
void WriteHtmlReport(std::ostream& out, const std::string& inputName, const std::string& input,
                     const SEvaluation& evaluation);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

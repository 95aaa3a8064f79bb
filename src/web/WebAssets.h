// The files of web/ that the HTML report carries inline, as texts. The build generates their
// definitions from the files themselves (cmake/EmbedAssets.cmake), so the page and the report
// render with one copy of the code.
#ifndef RAEVAL_WEBASSETS_H
#define RAEVAL_WEBASSETS_H

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

extern const char kWebStyle[];         // web/style.css
extern const char kWebRenderScript[];  // web/render.js: tables, the plan, diagnostics
extern const char kWebReportScript[];  // web/report.js: the report page from its JSON

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

// Standard-library headers shared by every unit, and the project's namespaces.
#ifndef RAEVAL_STDAFX_H
#define RAEVAL_STDAFX_H

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Each namespace carries a GUID so that the library can be linked beside any other code; the
// short aliases are what the code and the tests write.
namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60
{
}
namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{
}
namespace Common = Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60;
namespace QueryEvaluator = QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47;

#endif

#include "common/stdafx.h"
#include "table/AttributeInt.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

void CAttributeInt::AppendValue(std::string& out, const char* record) const
{
    AppendInteger(out, GetIntValue(record));
}

int CAttributeInt::Compare(const char* first, const char* second) const
{
    int left = GetIntValue(first);
    int right = GetIntValue(second);
    return (left > right) - (left < right);
}

// A text without a number leaves the field as it is; the table's fresh records hold 0.
bool CAttributeInt::ParseTo(char* record, const char* text)
{
    int value;
    switch (ScanInteger(text, value))
    {
        case SCAN_OK:
            std::memcpy(record + GetOffset(), &value, sizeof value);
            return true;
        case SCAN_NONE:
            return true;
        case SCAN_OUT_OF_RANGE:
            break;
    }
    return false;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

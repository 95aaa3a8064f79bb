#include "common/stdafx.h"
#include "table/AttributeInt.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// A text without a number leaves the field as it is; the table's fresh records hold 0.
bool CAttributeInt::ParseTo(char* record, const char* text) const
{
    int value;
    switch (ScanInteger(text, value))
    {
        case SCAN_OK:
            GetField().WriteInt(record, value);
            return true;
        case SCAN_NONE:
            return true;
        case SCAN_OUT_OF_RANGE:
            break;
    }
    return false;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

// A char(N) column.
#ifndef RAEVAL_ATTRIBUTESTRING_H
#define RAEVAL_ATTRIBUTESTRING_H

#include "common/stdafx.h"
#include "table/Attribute.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

class CAttributeString : public CAttribute
{
public:
    // size is N + 1 and at least 1.
    CAttributeString(std::string name, int size)
        : CAttribute(std::move(name), static_cast<size_t>(size), false)
    {
    }

    EAttributeType GetType() const override { return TYPE_STRING; }
    int GetIntValue(const char*) const override { return 0; }
    std::string GetStringValue(const char* record) const override
    {
        return std::string(GetField().Text(record));
    }
    std::string GetTypeName() const override;
    std::unique_ptr<CAttribute> Clone() const override
    {
        return std::make_unique<CAttributeString>(*this);
    }
    bool ParseTo(char* record, const char* text) const override;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

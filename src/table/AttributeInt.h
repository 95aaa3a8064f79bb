// An int column.
#ifndef RAEVAL_ATTRIBUTEINT_H
#define RAEVAL_ATTRIBUTEINT_H

#include "common/stdafx.h"
#include "table/Attribute.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

class CAttributeInt : public CAttribute
{
public:
    explicit CAttributeInt(std::string name) : CAttribute(std::move(name), SField::kIntSize, true)
    {
    }

    EAttributeType GetType() const override { return TYPE_INT; }
    int GetIntValue(const char* record) const override { return GetField().ReadInt(record); }
    std::string GetStringValue(const char*) const override { return std::string(); }
    std::string GetTypeName() const override { return "int"; }
    std::unique_ptr<CAttribute> Clone() const override
    {
        return std::make_unique<CAttributeInt>(*this);
    }
    bool ParseTo(char* record, const char* text) const override;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

// An int column: a 32-bit signed integer in the host's byte order, at any offset.
#ifndef RAEVAL_ATTRIBUTEINT_H
#define RAEVAL_ATTRIBUTEINT_H

#include "stdafx.h"
#include "Attribute.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

class CAttributeInt : public CAttribute
{
public:
    explicit CAttributeInt(std::string name) : CAttribute(std::move(name)) {}

    EAttributeType GetType() const override { return TYPE_INT; }
    // Fields are unaligned, so they are moved with memcpy, never through an int pointer.
    int GetIntValue(const char* record) const override
    {
        int value;
        std::memcpy(&value, record + GetOffset(), sizeof value);
        return value;
    }
    std::string GetStringValue(const char*) const override { return std::string(); }
    std::string GetTypeName() const override { return "int"; }
    int GetSize() const override { return static_cast<int>(sizeof(int)); }
    void AppendValue(std::string& out, const char* record) const override;
    int Compare(const char* first, const char* second) const override;
    CAttribute* Clone() const override { return new CAttributeInt(*this); }
    bool ParseTo(char* record, const char* text) override;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

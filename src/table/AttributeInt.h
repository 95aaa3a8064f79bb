// An int column: a 32-bit signed integer in the host's byte order, at any offset.
#ifndef RAEVAL_ATTRIBUTEINT_H
#define RAEVAL_ATTRIBUTEINT_H

#include "common/stdafx.h"
#include "table/Attribute.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

class CAttributeInt : public CAttribute
{
public:
    explicit CAttributeInt(std::string name) : CAttribute(std::move(name)) {}

    // The value of an int field that starts at field. Fields are unaligned, so they are moved
    // with memcpy, never through an int pointer.
    static int ReadField(const char* field)
    {
        int value;
        std::memcpy(&value, field, sizeof value);
        return value;
    }

    EAttributeType GetType() const override { return TYPE_INT; }
    int GetIntValue(const char* record) const override { return ReadField(record + GetOffset()); }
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

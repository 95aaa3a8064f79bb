// A char(N) column: at most N bytes of text and a terminating NUL, N + 1 bytes in all.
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
    CAttributeString(std::string name, int size) : CAttribute(std::move(name)), m_Size(size) {}

    // The length of the text in a field of size bytes that starts at field: up to its NUL, or
    // the whole field when it has none.
    static size_t FieldLength(const char* field, size_t size)
    {
        const void* terminator = std::memchr(field, 0, size);
        return terminator ? static_cast<size_t>(static_cast<const char*>(terminator) - field)
                          : size;
    }
    // Unsigned byte order of the texts of two fields, as strcmp gives it.
    static int CompareFields(const char* first, const char* second)
    {
        return std::strcmp(first, second);
    }

    EAttributeType GetType() const override { return TYPE_STRING; }
    int GetIntValue(const char*) const override { return 0; }
    std::string GetStringValue(const char* record) const override
    {
        return std::string(record + GetOffset());
    }
    std::string GetTypeName() const override;
    int GetSize() const override { return m_Size; }
    void AppendValue(std::string& out, const char* record) const override;
    // Unsigned byte order, as strcmp gives it.
    int Compare(const char* first, const char* second) const override
    {
        return CompareFields(first + GetOffset(), second + GetOffset());
    }
    CAttribute* Clone() const override { return new CAttributeString(*this); }
    bool ParseTo(char* record, const char* text) override;

private:
    int m_Size;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

// A column: an operand that reads its value from its field of a record, and that owns the
// encoding of that field.
#ifndef RAEVAL_ATTRIBUTE_H
#define RAEVAL_ATTRIBUTE_H

#include "common/stdafx.h"
#include "table/Operand.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Belongs to the table whose schema lists it. Its field starts at GetOffset() bytes into a
// record of that table and takes GetSize() bytes.
class CAttribute : public COperand
{
public:
    explicit CAttribute(std::string name) : m_Name(std::move(name)), m_Offset(0) {}

    std::string GetName() const override { return m_Name; }
    const std::string& GetNameRef() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    int GetOffset() const { return m_Offset; }
    void SetOffset(int offset) { m_Offset = offset; }

    // "int" or "char(N)".
    virtual std::string GetTypeName() const = 0;
    virtual int GetSize() const = 0;
    // The field as a table prints it: a number, or a text between single quotes.
    std::string GetValue(const char* record) const;
    virtual void AppendValue(std::string& out, const char* record) const = 0;
    // Three-way order of two records by this field; both must have this column's layout.
    virtual int Compare(const char* first, const char* second) const = 0;
    // A new column of the same kind, name, offset and size; the caller owns it.
    virtual CAttribute* Clone() const = 0;
    // Writes the field from text. Returns false, leaving the field as it was, when the text
    // cannot be stored whole: a number outside the int range, a text longer than the field.
    virtual bool ParseTo(char* record, const char* text) = 0;

    // Whether records of two tables agree in this field's type and size.
    bool HasLayoutOf(const CAttribute& other) const
    {
        return GetType() == other.GetType() && GetSize() == other.GetSize();
    }

private:
    std::string m_Name;
    int m_Offset;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

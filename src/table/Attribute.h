// A column: an operand that reads its value from its field of a record (RecordLayout.h).
#ifndef RAEVAL_ATTRIBUTE_H
#define RAEVAL_ATTRIBUTE_H

#include "common/stdafx.h"
#include "table/Operand.h"
#include "table/RecordLayout.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Belongs to the table whose schema lists it. Its field (GetField) lies in the records of that
// table and takes GetSize() bytes: the declared size (an int's 4 bytes, N + 1 for a char(N)),
// or less for a char(N) whose table holds only shorter texts (CTable::SetFieldSize). The
// declared size is the column's type; the field's size is how its table keeps it.
class CAttribute : public COperand
{
public:
    CAttribute(std::string name, size_t size, bool isInt)
        : m_Name(std::move(name)), m_Field{0, size, isInt}, m_DeclaredSize(size)
    {
    }

    std::string GetName() const override { return m_Name; }
    const std::string& GetNameRef() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const SField& GetField() const { return m_Field; }
    void SetOffset(int offset) { m_Field.offset = static_cast<size_t>(offset); }
    int GetSize() const { return static_cast<int>(m_Field.size); }
    int GetDeclaredSize() const { return static_cast<int>(m_DeclaredSize); }
    // Keeps the field in size bytes, at most the declared size; only a table's own layout
    // changes it (CTable::SetFieldSize).
    void SetFieldSize(size_t size) { m_Field.size = size; }
    // Whether the two columns have the same type: both int, or both char(N) of one N.
    bool HasTypeOf(const CAttribute& other) const
    {
        return m_Field.isInt == other.m_Field.isInt && m_DeclaredSize == other.m_DeclaredSize;
    }

    // "int" or "char(N)".
    virtual std::string GetTypeName() const = 0;
    // The field as a table prints it: a number, or a text between single quotes.
    std::string GetValue(const char* record) const;
    // A new column of the same kind, name, offset and size.
    virtual std::unique_ptr<CAttribute> Clone() const = 0;
    // Writes the field from text. Returns false, leaving the field as it was, when the text
    // cannot be stored whole: a number outside the int range, a text longer than the field.
    // A text leaves the bytes after its NUL as they were: the record must be one created empty.
    virtual bool ParseTo(char* record, const char* text) const = 0;

private:
    std::string m_Name;
    SField m_Field;
    size_t m_DeclaredSize;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

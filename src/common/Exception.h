// The program's one error type: an error as data (its kind, its arguments, the span of the
// input that it concerns and what the raiser knew there), and the five-line report that is
// rendered from it.
#ifndef RAEVAL_EXCEPTION_H
#define RAEVAL_EXCEPTION_H

#include "common/stdafx.h"
#include "common/ErrorKinds.h"
#include "common/SourceSpan.h"

// Formats the arguments by the C printf rules. The result is never cut, however long.
inline std::string ComposeString(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    va_list retry;
    va_copy(retry, args);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string result;
    if (length < 0)
    {
        va_end(retry);
        return result;
    }
    if (static_cast<size_t>(length) < sizeof buffer)
    {
        result.assign(buffer, static_cast<size_t>(length));
    }
    else
    {
        std::vector<char> large(static_cast<size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, retry);
        result.assign(large.data(), static_cast<size_t>(length));
    }
    va_end(retry);
    return result;
}

namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60
{

// A table's name, its columns' names, and its columns with their types as a header lists
// them ("x int, s char(3)").
struct SSchemaNote
{
    std::string name;
    std::vector<std::string> columns;
    std::string columnList;
};

// What the raiser knew besides the arguments, for the hints of a diagnostic.
struct SErrorContext
{
    // The names that the erroneous one could have been meant as: the tables that the query
    // could name there (ILLEGAL_TABLE).
    std::vector<std::string> names;
    // The schemas that the error concerns: the table whose columns a name was looked up in
    // (ILLEGAL_ATTRIBUTE) or that a rename gave too many names (TOO_MANY_NAMES); the two
    // operands of a union or difference (INCOMPATIBLE_TABLES).
    std::vector<SSchemaNote> schemas;
    // ILLEGAL_ATTRIBUTE: the name stood for an operand of a comparison, where a text or a
    // number could have been meant.
    bool operand = false;
    // NOT_AS_EXPECTED after a record's field: the type of the field's column ("int",
    // "char(8)"); empty elsewhere.
    std::string columnType;
    // An error about a file as a whole: why the system refused it ("a directory", or the
    // system's own words); empty when not known.
    std::string reason;
    // The lexeme that the error names, where it names one: its own bytes, also where the
    // input ended after it and the error is placed there (atEnd: it is the last lexeme, read
    // before the end was met); last: it is the input's last lexeme, still current. Unplaced
    // when no lexeme was read.
    SSourceSpan lexeme;
    bool atEnd = false;
    bool last = false;
};

// Thrown by value where the fault is seen and caught once, by the front end that runs the
// work, which writes GetDescription().
class Exception
{
public:
    Exception() = default;
    // An error of a kind: its message is the kind's template with the arguments inserted as
    // they are (a '%' among them stays a '%').
    Exception(EErrorKind kind, std::vector<std::string> arguments, SSourceSpan span = SSourceSpan(),
              SErrorContext context = SErrorContext());
    // A report of no kind, given whole: for the report format itself.
    Exception(std::string message, std::string file, std::string function, int line);

    // The kind; meaningful only for an error of a kind.
    EErrorKind GetKind() const { return m_Kind; }
    bool HasKind() const { return m_bHasKind; }
    const std::vector<std::string>& GetArguments() const { return m_Arguments; }
    // Argument i, or an empty text when there are fewer.
    const std::string& GetArgument(size_t i) const;
    const SSourceSpan& GetSpan() const { return m_Span; }
    const SErrorContext& GetContext() const { return m_Context; }
    // Where the raiser does not know the span or the context (the algebra on schemas), the
    // one who does adds them.
    void SetSpan(SSourceSpan span) { m_Span = std::move(span); }
    void SetContext(SErrorContext context) { m_Context = std::move(context); }

    // The five-line report: description, file, function, line and message.
    std::string GetDescription() const;
    std::string GetMessage() const;

private:
    EErrorKind m_Kind = EErrorKind::NO_MEMORY;
    bool m_bHasKind = false;
    std::vector<std::string> m_Arguments;
    SSourceSpan m_Span;
    SErrorContext m_Context;
    // A report of no kind.
    std::string m_Message;
    std::string m_File;
    std::string m_Function;
    int m_Line = 0;
};

}  // namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{
using Common::EErrorKind;
using Common::SErrorContext;
using Common::SSchemaNote;
}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

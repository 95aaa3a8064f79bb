#include "common/stdafx.h"
#include "common/ErrorKinds.h"

namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60
{

namespace
{

// Templates that several kinds share are named once.
const char kNotFound[] = "The file '%s' was not found.";
const char kNotWritten[] = "The file '%s' could not be written.";
const char kOutOfRange[] = "Number '%s' is out of range.";

// In the order of EErrorKind.
const SErrorKindInfo kKinds[] = {
    {EErrorKind::FILE_NOT_FOUND, "QueryEvaluator", 45, kNotFound},
    {EErrorKind::SAME_FILE, "QueryEvaluator", 48,
     "The file '%s' is both the input and the output."},
    {EErrorKind::FILE_NOT_WRITABLE, "QueryEvaluator", 52, kNotWritten},
    {EErrorKind::WRITE_FAILED, "QueryEvaluator", 96, kNotWritten},
    {EErrorKind::NO_MEMORY, "QueryEvaluator", 20, "Not enough memory."},
    {EErrorKind::NEGATIVE_LENGTH, "QueryEvaluator", 131, "Attribute '%s' has a negative length."},
    {EErrorKind::LENGTH_OUT_OF_RANGE, "QueryEvaluator", 133, kOutOfRange},
    {EErrorKind::ILLEGAL_TYPE, "QueryEvaluator", 135, "Type '%s' of attribute '%s' doesn't exist."},
    {EErrorKind::FIELD_OUT_OF_RANGE, "QueryEvaluator", 137, kOutOfRange},
    {EErrorKind::VALUE_TOO_LONG, "QueryEvaluator", 140,
     "Value '%s' doesn't fit into attribute '%s'."},
    {EErrorKind::UNCLOSED_TEXT, "QueryEvaluator", 143, "Text '%s' is not closed on its line."},
    {EErrorKind::NESTED_TOO_DEEP, "QueryEvaluator", 205,
     "The query is nested deeper than %s levels."},
    {EErrorKind::ILLEGAL_TABLE, "QueryEvaluator", 230, "Table '%s' doesn't exist."},
    {EErrorKind::TOO_MANY_NAMES, "QueryEvaluator", 250, "Too many names for table '%s'."},
    {EErrorKind::ILLEGAL_ATTRIBUTE, "QueryEvaluator", 274, "Attribute '%s' doesn't exist."},
    {EErrorKind::ILLEGAL_OPERATOR, "QueryEvaluator", 310, "Operator '%s' doesn't exist."},
    {EErrorKind::OPERAND_OUT_OF_RANGE, "QueryEvaluator", 340, kOutOfRange},
    {EErrorKind::NOT_AS_EXPECTED, "Lexer", 162, "'%s' was expected but found '%s'"},
    {EErrorKind::INCOMPATIBLE_TABLES, "Table", 112, "Tables '%s' and '%s' are not compatible."},
    {EErrorKind::RECORD_TOO_LARGE, "Table", 121,
     "Records of table '%s' would be larger than %s bytes."},
};

}  // namespace

const SErrorKindInfo& InfoOf(EErrorKind kind)
{
    const SErrorKindInfo& info = kKinds[static_cast<size_t>(kind)];
    assert(info.kind == kind);
    return info;
}

}  // namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60

// The "Line:" of every report, by the error that raises it.
//
// These are fixed numbers of the report format, one per raise site, that scripts and graders
// match on. They are not lines of the input file, nor of any source file: keep each number as
// it is when code moves.
#ifndef RAEVAL_REPORTLINES_H
#define RAEVAL_REPORTLINES_H

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{
namespace ReportLine
{

// The run: files and memory.
const int kNotFound = 45;
const int kNotFoundString = 34;
const int kSameFile = 48;
const int kNotWritable = 52;
const int kWriteFailed = 96;
const int kNoMemory = 20;

// Loading the tables.
const int kIllegalLength = 131;
const int kLengthOutOfRange = 133;
const int kIllegalType = 135;
const int kFieldOutOfRange = 137;
const int kValueTooLong = 140;
const int kUnclosedText = 143;

// The query.
const int kNestedTooDeep = 205;
const int kIllegalTable = 230;
const int kTooManyNames = 250;
const int kIllegalAttribute = 274;
const int kIllegalOperator = 310;
const int kOperandOutOfRange = 340;

// The lexer: a lexeme other than the one expected, and an expected lexeme missing.
const int kNotAsExpected = 162;
const int kNothingExpected = 153;

// The algebra.
const int kIncompatible = 112;
const int kRecordTooLarge = 121;

}  // namespace ReportLine
}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

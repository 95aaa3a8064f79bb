// The lines of the input file, read again by name when a diagnostic shows one.
#ifndef RAEVAL_SOURCELINES_H
#define RAEVAL_SOURCELINES_H

#include "common/stdafx.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Reads the file only as far as the lines asked for, keeping its place for the next, later
// line, so that diagnostics in file order read it once. Only a regular file is read again: a
// pipe or a terminal has given its bytes to the run already, unless they were kept (text).
class CSourceLines
{
public:
    explicit CSourceLines(std::string fileName) : m_FileName(std::move(fileName)) {}
    // The lines of text, which must outlive the object, instead of the file's.
    CSourceLines(std::string fileName, const std::string* text)
        : m_FileName(std::move(fileName)), m_pText(text)
    {
    }
    CSourceLines(const CSourceLines&) = delete;
    CSourceLines& operator=(const CSourceLines&) = delete;

    // Line number line (from 1) without its line end (and a carriage return before it); false
    // when the file cannot be read again or is shorter.
    bool GetLine(int line, std::string& text);

private:
    bool Reopen();

    std::string m_FileName;
    const std::string* m_pText = nullptr;
    std::ifstream m_File;
    std::istringstream m_Kept;
    int m_LinesRead = 0;
    std::string m_Line;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

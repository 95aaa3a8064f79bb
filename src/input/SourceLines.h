// The lines of the input file, read again by name when a diagnostic shows one.
#ifndef RAEVAL_SOURCELINES_H
#define RAEVAL_SOURCELINES_H

#include "common/stdafx.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Reads the file only as far as the lines asked for, keeping its place for the next, later
// line, so that diagnostics in file order read it once. Only a regular file is read again: a
// pipe or a terminal has given its bytes to the run already. Input that came as bytes in memory
// (the browser's, an editor's) is read from a copy of them instead.
class CSourceLines
{
public:
    enum EInMemory
    {
        IN_MEMORY
    };

    explicit CSourceLines(std::string fileName) : m_FileName(std::move(fileName)) {}
    // The lines of text, which the object keeps a copy of.
    CSourceLines(EInMemory, std::string text) : m_Text(std::move(text)), m_InMemory(true) {}
    CSourceLines(const CSourceLines&) = delete;
    CSourceLines& operator=(const CSourceLines&) = delete;

    // Line number line (from 1) without its line end (and a carriage return before it); false
    // when the file cannot be read again or is shorter.
    bool GetLine(int line, std::string& text);

private:
    bool Reopen();

    std::string m_FileName;
    std::string m_Text;
    bool m_InMemory = false;
    // A file stream, or a text stream over m_Text; null until the first line is asked for.
    std::unique_ptr<std::istream> m_pStream;
    int m_LinesRead = 0;
    std::string m_Line;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

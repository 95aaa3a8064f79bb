#include "common/stdafx.h"
#include "cli/Files.h"
#include "common/Exception.h"

#include <filesystem>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// An error about a whole file: placed in no line of it, but naming it.
Common::Exception FileError(EErrorKind kind, const std::string& name)
{
    SSourceSpan span;
    span.file = name;
    return Common::Exception(kind, {name}, span);
}

}  // namespace

CInputFile::CInputFile(std::string name, std::istream& standardInput)
    : m_Name(std::move(name)), m_pStream(&standardInput)
{
    if (IsStandardStream(m_Name))
    {
        return;
    }
    std::error_code error;
    m_File.open(m_Name);
    if (!m_File.is_open() || std::filesystem::is_directory(m_Name, error))
    {
        throw FileError(EErrorKind::FILE_NOT_FOUND, m_Name);
    }
    m_pStream = &m_File;
}

void CheckNotAnInput(const std::string& name, const std::vector<std::string>& inputs)
{
    if (IsStandardStream(name))
    {
        return;
    }
    for (const std::string& input : inputs)
    {
        std::error_code error;
        if (!IsStandardStream(input) && std::filesystem::equivalent(input, name, error))
        {
            throw FileError(EErrorKind::SAME_FILE, name);
        }
    }
}

COutputFile::COutputFile(std::string name, const std::vector<std::string>& inputs,
                         std::ostream& standardOutput)
    : m_Name(std::move(name)), m_pStream(&standardOutput)
{
    CheckNotAnInput(m_Name, inputs);
    if (IsStandardStream(m_Name))
    {
        return;
    }
    m_File.open(m_Name, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!m_File.is_open())
    {
        throw FileError(EErrorKind::FILE_NOT_WRITABLE, m_Name);
    }
    m_pStream = &m_File;
}

void COutputFile::Close()
{
    m_pStream->flush();
    if (!*m_pStream)
    {
        throw FileError(EErrorKind::WRITE_FAILED, m_Name);
    }
    if (m_File.is_open())
    {
        m_File.close();
        if (m_File.fail())
        {
            throw FileError(EErrorKind::WRITE_FAILED, m_Name);
        }
    }
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

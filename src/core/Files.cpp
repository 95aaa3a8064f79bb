#include "common/stdafx.h"
#include "core/Files.h"
#include "common/Exception.h"
#include "core/Evaluation.h"

#include <cerrno>
#include <filesystem>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

namespace
{

// An error about a whole file: placed in no line of it, but naming it, with the reason the
// system gave.
Common::Exception FileError(EErrorKind kind, const std::string& name,
                            const std::string& reason = std::string())
{
    SSourceSpan span;
    span.file = name;
    SErrorContext context;
    context.reason = reason;
    return Common::Exception(kind, {name}, span, std::move(context));
}

std::string SystemReason()
{
    return errno != 0 ? std::strerror(errno) : std::string();
}

}  // namespace

CInputFile::CInputFile(std::string name, std::istream& standardInput, bool keep)
    : m_Name(std::move(name)), m_pStream(&standardInput)
{
    if (IsStandardStream(m_Name))
    {
        if (keep)
        {
            std::ostringstream bytes;
            bytes << standardInput.rdbuf();
            m_pKept = std::make_shared<const std::string>(bytes.str());
            m_Kept.str(*m_pKept);
            m_pStream = &m_Kept;
        }
        return;
    }
    std::error_code error;
    if (std::filesystem::is_directory(m_Name, error))
    {
        throw FileError(EErrorKind::FILE_NOT_FOUND, m_Name, "a directory");
    }
    errno = 0;
    m_File.open(m_Name);
    if (!m_File.is_open())
    {
        throw FileError(EErrorKind::FILE_NOT_FOUND, m_Name, SystemReason());
    }
    m_pStream = &m_File;
}

CInputFiles::CInputFiles(const std::string& name, const std::string& tablesName,
                         std::istream& standardInput, bool keep)
    : m_Query(name, standardInput, keep),
      m_pTables(tablesName.empty() ? nullptr
                                   : std::make_unique<CInputFile>(tablesName, standardInput, keep))
{
}

std::vector<std::string> CInputFiles::GetNames() const
{
    std::vector<std::string> names = {m_Query.GetName()};
    if (m_pTables != nullptr)
    {
        names.push_back(m_pTables->GetName());
    }
    return names;
}

bool CInputFiles::Read(CEvaluation& evaluation)
{
    evaluation.KeepSource(m_Query.GetName(), m_Query.GetKept());
    if (m_pTables == nullptr)
    {
        return evaluation.Read(m_Query.Stream());
    }
    evaluation.KeepSource(m_pTables->GetName(), m_pTables->GetKept());
    return evaluation.Read(m_Query.Stream(), m_pTables->Stream(), m_pTables->GetName());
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
    errno = 0;
    m_File.open(m_Name, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!m_File.is_open())
    {
        throw FileError(EErrorKind::FILE_NOT_WRITABLE, m_Name, SystemReason());
    }
    m_pStream = &m_File;
}

// The last write that failed left its reason in errno.
void COutputFile::Close()
{
    m_pStream->flush();
    if (!*m_pStream)
    {
        throw FileError(EErrorKind::WRITE_FAILED, m_Name, SystemReason());
    }
    if (m_File.is_open())
    {
        m_File.close();
        if (m_File.fail())
        {
            throw FileError(EErrorKind::WRITE_FAILED, m_Name, SystemReason());
        }
    }
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

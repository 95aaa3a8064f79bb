#include "common/stdafx.h"
#include "table/RecordArena.h"
#include "table/HugePages.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

char* CRecordArena::Allocate(size_t size)
{
    return Take(size, false);
}

char* CRecordArena::AllocateCleared(size_t size)
{
    return Take(size, true);
}

// A buffer from the current block, or from a new one that starts with it. Only a cleared
// buffer larger than a block of records asks for a block of zeros: the system hands those out
// without writing them, so a large char(N) record costs only the pages its text touches. A block
// of many records is filled whole anyway; it comes aligned to huge pages, and each cleared
// record is cleared as it is taken, while its bytes are in the cache for the writes to come.
char* CRecordArena::Take(size_t size, bool cleared)
{
    if (size > m_Available || m_pFree == nullptr)
    {
        AddBlock(std::max(size, m_NextBlockSize), cleared && size > kMaxBlockSize);
    }
    char* record = m_pFree;
    m_pFree += size;
    m_Available -= size;
    if (cleared && m_pZero > record)
    {
        std::memset(record, 0, std::min(size, static_cast<size_t>(m_pZero - record)));
    }
    m_pZero = std::max(m_pZero, m_pFree);
    return record;
}

// Blocks are the largest allocations: their failure must reach the caller as bad_alloc even
// under an allocator whose plain new ends the process instead. The block is owned before the
// list grows, so that a failing growth does not leak it.
void CRecordArena::AddBlock(size_t size, bool cleared)
{
    std::unique_ptr<char[], SFreeBlock> block(cleared
                                                  ? AllocateClearedBlock(size, EPageUse::IN_ORDER)
                                                  : AllocateBlock(size, EPageUse::IN_ORDER));
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    if (m_Blocks.empty())
    {
        m_FirstBlockIsSmall = size == kFirstBlockSize;
    }
    m_Blocks.push_back(std::move(block));
    m_pFree = m_Blocks.back().get();
    m_Available = size;
    m_pZero = cleared ? m_pFree : m_pFree + size;
    m_NextBlockSize = std::min(m_NextBlockSize * 2, kMaxBlockSize);
}

// A block too small for the run is left for a new one, as Allocate leaves it, its pages that
// were never handed out given back first.
char* CRecordArena::AllocateRun(size_t size, size_t& count)
{
    if (size == 0)
    {
        return Allocate(0);
    }
    count = std::min(count, std::max<size_t>(1, kLargestRun / size));
    if (m_pFree == nullptr || m_Available < size * count)
    {
        ReleaseUnused();
        AddBlock(std::max(size * count, m_NextBlockSize), false);
    }
    return Allocate(size * count);
}

void CRecordArena::Release(char* record, size_t size)
{
    if (record + size == m_pFree)
    {
        m_pFree = record;
        m_Available += size;
    }
}

void CRecordArena::ReleaseUnused()
{
    if (m_pFree != nullptr && m_Available > 0)
    {
        ReleasePages(m_pFree, m_Available);
    }
}

void CRecordArena::Keep(std::shared_ptr<const CRecordArena> arena)
{
    if (arena.get() != this && std::find(m_Kept.begin(), m_Kept.end(), arena) == m_Kept.end())
    {
        m_Kept.push_back(std::move(arena));
    }
}

// Only a first block of the first size is kept: a first record larger than that made a block
// of its own size, which may be huge.
void CRecordArena::Clear()
{
    m_Kept.clear();
    const bool keepFirst = !m_Blocks.empty() && m_FirstBlockIsSmall;
    m_Blocks.resize(keepFirst ? 1 : 0);
    m_pFree = keepFirst ? m_Blocks.front().get() : nullptr;
    m_Available = keepFirst ? kFirstBlockSize : 0;
    m_pZero = m_pFree + m_Available;
    m_NextBlockSize = keepFirst ? 2 * kFirstBlockSize : kFirstBlockSize;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

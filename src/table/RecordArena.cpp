#include "common/stdafx.h"
#include "table/RecordArena.h"
#include "table/HugePages.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

char* CRecordArena::Allocate(size_t size)
{
    if (size > m_Available || m_pFree == nullptr)
    {
        size_t blockSize = std::max(size, m_NextBlockSize);
        // Blocks are the largest allocations: their failure must reach the caller as bad_alloc
        // even under an allocator whose plain new ends the process instead. The block is owned
        // before the list grows, so that a failing growth does not leak it.
        std::unique_ptr<char[], SFreeBlock> block(AllocateBlock(blockSize));
        if (block == nullptr)
        {
            throw std::bad_alloc();
        }
        if (m_Blocks.empty())
        {
            m_FirstBlockIsSmall = blockSize == kFirstBlockSize;
        }
        m_Blocks.push_back(std::move(block));
        m_pFree = m_Blocks.back().get();
        m_Available = blockSize;
        m_NextBlockSize = std::min(m_NextBlockSize * 2, kMaxBlockSize);
    }
    char* record = m_pFree;
    m_pFree += size;
    m_Available -= size;
    return record;
}

// A block too full for one buffer is left for a new one, as Allocate leaves it.
char* CRecordArena::AllocateRun(size_t size, size_t& count)
{
    if (m_pFree == nullptr || m_Available < size)
    {
        Release(Allocate(size), size);
    }
    if (size > 0)
    {
        count = std::min(count, m_Available / size);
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
    m_NextBlockSize = keepFirst ? 2 * kFirstBlockSize : kFirstBlockSize;
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

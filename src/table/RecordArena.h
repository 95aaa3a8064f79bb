// Record storage: records live in large blocks, not in a heap block each.
#ifndef RAEVAL_RECORDARENA_H
#define RAEVAL_RECORDARENA_H

#include "common/stdafx.h"
#include <cstdlib>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Hands out record buffers from large blocks, so that a table of a million records costs a
// million records' bytes and not a million heap blocks. Everything it gave out lives until
// Clear() or its destruction. Blocks grow from kFirstBlockSize up to kMaxBlockSize.
class CRecordArena
{
public:
    CRecordArena() = default;
    CRecordArena(const CRecordArena&) = delete;
    CRecordArena& operator=(const CRecordArena&) = delete;

    // A buffer whose bytes are left as they are: the caller writes every one of them.
    char* Allocate(size_t size);
    // A buffer of zeros. One larger than a block comes fresh from the system, zero already,
    // and is not written: a record of a large char(N) costs only the pages its text touches.
    char* AllocateCleared(size_t size);
    // Between 1 and count buffers of size bytes, one after the other, in one block; count
    // becomes their number. A run that the current block cannot hold starts a block of its
    // own, whole up to kLargestRun bytes: the reader of a table's lines splits each run between
    // two threads, which a run cut short at a block's end would leave to one. Release takes back
    // the run's tail.
    char* AllocateRun(size_t size, size_t& count);
    // Takes back the buffer of the last Allocate, if record is that buffer.
    void Release(char* record, size_t size);
    // Gives the system back the whole pages of the current block that nothing was handed out
    // from, or that were taken back: a block backed by huge pages holds them whether or not a
    // record ever lies there. They are handed out again as zeros, as fresh memory is.
    void ReleaseUnused();
    // Keeps another arena alive as long as this one, for records that this one's table lists
    // without owning. Each arena keeps only those of its table's operands, so nested operations
    // cost one entry per operand, not the whole history below them.
    void Keep(std::shared_ptr<const CRecordArena> arena);
    // Lets go of everything given out and of the kept arenas. A first block of kFirstBlockSize
    // stays for the records to come, and the blocks after it grow again from there: a table
    // that is emptied and refilled with a few records, again and again, then costs no memory
    // allocation.
    void Clear();

    static constexpr size_t kFirstBlockSize = 4096;
    static constexpr size_t kLargestRun = size_t(1) << 26;

private:
    struct SFreeBlock
    {
        void operator()(char* block) const { std::free(block); }
    };

    char* Take(size_t size, bool cleared);
    void AddBlock(size_t size, bool cleared);

    std::vector<std::unique_ptr<char[], SFreeBlock>> m_Blocks;
    char* m_pFree = nullptr;
    size_t m_Available = 0;
    // From here to the end of the current block, the memory is known to be zero: it came from
    // the system cleared and was never handed out. Memory handed out and taken back again
    // (Release) lies below it, as does a block kept by Clear.
    char* m_pZero = nullptr;
    size_t m_NextBlockSize = kFirstBlockSize;
    bool m_FirstBlockIsSmall = false;
    std::vector<std::shared_ptr<const CRecordArena>> m_Kept;
};

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif

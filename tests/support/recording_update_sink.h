#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/update_buffer.h"

// An UpdateSink that keeps the update it is handed and records the blocks asked of it, so
// that tests see what a download or a read made, and when.
class RecordingUpdateSink : public UpdateSink {
public:
    std::vector<std::uint32_t> blocksAsked;  // the size of every block asked for, in order
    std::size_t takes = 0;                   // updates handed over

    // Where the blocks are made, and whether as room only (as a session's sink makes them)
    // or with every byte at once.
    UpdateBlock::Memory memory = UpdateBlock::Memory::Private;
    bool roomOnly = false;
    int lastMemoryFile = -1;              // the memory file of the last block given, or -1
    std::vector<std::uint32_t> arrivals;  // every arrived() reported, in order

    std::unique_ptr<UpdateBlock> block(std::uint32_t size) override
    {
        blocksAsked.push_back(size);
        std::unique_ptr<UpdateBlock> made =
            roomOnly ? UpdateBlock::Reserve(size, memory) : UpdateBlock::Allocate(size, memory);
        lastMemoryFile = made != nullptr ? made->memoryFile() : -1;
        return made;
    }
    void arrived(std::uint32_t received) override { arrivals.push_back(received); }
    void take(UpdateBuffer update) override
    {
        ++takes;
        m_update = std::move(update);
    }

    const UpdateBuffer& update() const { return m_update; }
    const std::uint8_t* data() const { return m_update.data(); }
    std::uint32_t size() const { return m_update.size(); }
    void reset()
    {
        blocksAsked.clear();
        arrivals.clear();
        takes = 0;
        memory = UpdateBlock::Memory::Private;
        roomOnly = false;
        lastMemoryFile = -1;
        m_update.release();
    }

private:
    UpdateBuffer m_update;
};

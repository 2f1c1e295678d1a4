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

    std::unique_ptr<UpdateBlock> block(std::uint32_t size) override
    {
        blocksAsked.push_back(size);
        return UpdateBlock::Allocate(size);
    }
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
        takes = 0;
        m_update.release();
    }

private:
    UpdateBuffer m_update;
};

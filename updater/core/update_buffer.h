#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

// The memory an update is made in by a download or a read, before it is an update.
class UpdateBlock {
public:
    // Where the bytes live: in this process's own memory (with huge pages where the
    // platform offers them: a download fills a fresh block fastest there), or in a memory
    // file that other processes are handed whole (where the platform has none, the
    // process's own memory).
    enum class Memory {
        Private,
        Shared,
    };

    // A block of `size` bytes, not cleared, every byte of it usable at once; null when
    // there is not enough memory.
    static std::unique_ptr<UpdateBlock> Allocate(std::uint32_t size, Memory memory = Memory::Private);
    // Room for `size` bytes of which none is usable yet: reach() makes them usable as they
    // come. A length a server announced costs nothing until its bytes arrive (where the
    // platform cannot hold room without its memory, the block is Allocate's). Null when
    // not even the room can be had.
    static std::unique_ptr<UpdateBlock> Reserve(std::uint32_t size, Memory memory = Memory::Private);
    // The most bytes an update on this machine can be: its memory, or less when this
    // process may use less. A larger update could never be held whole.
    static std::uint64_t MostHeld();

    ~UpdateBlock();
    UpdateBlock(const UpdateBlock&) = delete;
    UpdateBlock& operator=(const UpdateBlock&) = delete;

    std::uint8_t* data() { return m_data; }
    const std::uint8_t* data() const { return m_data; }
    std::uint32_t size() const { return m_size; }
    // Makes the first `end` bytes (at most size()) usable, with memory of their own;
    // false when there is not enough memory for them (what was usable stays so).
    bool reach(std::uint32_t end);
    // How many of the first bytes are usable.
    std::uint32_t reached() const { return m_reached; }
    // The memory file holding the bytes (on Windows the section's handle, as HandleToLong
    // gives it), or -1 for the process's own memory.
    int memoryFile() const { return m_memoryFile; }

private:
    friend class UpdateBuffer;
    UpdateBlock(std::uint8_t* data, std::uint32_t size, std::size_t mapped, int memoryFile)
        : m_data(data), m_size(size), m_mapped(mapped), m_memoryFile(memoryFile)
    {}
    // From now on no one changes the bytes: the block is mapped for reading only, and a
    // memory file is sealed against every change, so that a process handed it may trust
    // what it reads. False when that could not be made sure of (a writable mapping of the
    // memory file that another process made keeps the seal from taking hold): then the
    // bytes are not to be trusted.
    bool seal();

    std::uint8_t* m_data;
    std::uint32_t m_size;
    std::size_t m_mapped;  // the length of the mapping at m_data; 0 for memory of the heap
    int m_memoryFile;
    std::uint32_t m_reached = 0;
};

// The update, downloaded or read whole and checked: from then on never changed. A value:
// its copies share one block, which goes with the last copy. The session that made it
// owns it and hands it to each write; nothing else holds it.
class UpdateBuffer {
public:
    UpdateBuffer() = default;
    // Takes a filled block and seals it; when the seal does not take hold the block goes,
    // and the buffer holds nothing.
    explicit UpdateBuffer(std::unique_ptr<UpdateBlock> block);

    const std::uint8_t* data() const { return m_block ? m_block->data() : nullptr; }
    std::uint32_t size() const { return m_block ? m_block->size() : 0; }
    bool held() const { return m_block != nullptr; }
    // The sealed memory file holding the update, or -1 when it is in a process's own memory.
    int memoryFile() const { return m_block ? m_block->memoryFile() : -1; }

    // The SHA-256 digest of the bytes, when the download or the read that made the update
    // took it (on the sealed bytes, for its own checks): the history records it, and no
    // one has to hash the update again.
    const std::optional<std::array<std::uint8_t, 32>>& sha256() const { return m_sha256; }
    void setSha256(const std::array<std::uint8_t, 32>& digest) { m_sha256 = digest; }

    // Lets go of this copy; the memory goes once no copy holds it.
    void release()
    {
        m_block.reset();
        m_sha256.reset();
    }

private:
    std::shared_ptr<const UpdateBlock> m_block;
    std::optional<std::array<std::uint8_t, 32>> m_sha256;
};

// Where a download or a read puts the update it makes.
class UpdateSink {
public:
    virtual ~UpdateSink() = default;

    // The block the bytes go into, asked for once the update's size is known; null when
    // there is not enough memory. The filler reaches each part before it writes it.
    virtual std::unique_ptr<UpdateBlock> block(std::uint32_t size) = 0;
    // The first `received` bytes of the block are in. Optional.
    virtual void arrived(std::uint32_t /*received*/) {}
    // The largest update the block can be asked for: a larger one is refused before.
    virtual std::uint64_t mostHeld() const { return UpdateBlock::MostHeld(); }
    // The whole update, checked, handed over before the download says it is complete.
    virtual void take(UpdateBuffer update) = 0;
};

// A sink that keeps the update it is given, in the memory it was told.
class UpdateHolder : public UpdateSink {
public:
    explicit UpdateHolder(UpdateBlock::Memory memory = UpdateBlock::Memory::Private) : m_memory(memory) {}

    std::unique_ptr<UpdateBlock> block(std::uint32_t size) override { return UpdateBlock::Reserve(size, m_memory); }
    void take(UpdateBuffer update) override { m_update = std::move(update); }

    const UpdateBuffer& update() const { return m_update; }
    // The update, for a write; the holder holds none from then on.
    UpdateBuffer handOver() { return std::exchange(m_update, {}); }
    void setMemory(UpdateBlock::Memory memory) { m_memory = memory; }

private:
    UpdateBlock::Memory m_memory;
    UpdateBuffer m_update;
};

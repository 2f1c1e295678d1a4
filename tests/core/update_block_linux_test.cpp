// The memory an update is made in, on Linux: room that costs nothing until it is reached,
// and a block that, once it is the update, nobody can change, in this process or through
// the memory file another process opens.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>

#include "core/update_buffer.h"

namespace {

constexpr std::uint32_t kMiB = 1024 * 1024;

// This process's private writable memory (VmData), in bytes: what the kernel counts
// against the memory it can give.
std::uint64_t PrivateWritableMemory()
{
    std::ifstream status("/proc/self/status");
    std::string name;
    std::uint64_t kib = 0;
    std::string unit;
    while (status >> name) {
        if (name == "VmData:") {
            status >> kib >> unit;
            return kib * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

struct MemoryCase {
    const char* name;
    UpdateBlock::Memory memory;
};

const MemoryCase kMemories[] = {
    {"own memory", UpdateBlock::Memory::Private},
    {"memory file", UpdateBlock::Memory::Shared},
};

TEST(UpdateBlockLinux, RoomForALargeLengthTakesNoMemoryUntilItIsReached)
{
    for (const MemoryCase& c : kMemories) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = c.memory == UpdateBlock::Memory::Private ? PrivateWritableMemory() : 0;
        std::unique_ptr<UpdateBlock> block = UpdateBlock::Reserve(4294967295u, c.memory);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->size(), 4294967295u);
        EXPECT_EQ(block->reached(), 0u);
        if (c.memory == UpdateBlock::Memory::Private) {
            // Nothing of the 4 GiB counts yet; 8 MiB reached counts as 8 MiB, not 4 GiB.
            EXPECT_LT(PrivateWritableMemory(), before + 64 * kMiB);
            ASSERT_TRUE(block->reach(8 * kMiB));
            EXPECT_GE(PrivateWritableMemory(), before + 8 * kMiB);
            EXPECT_LT(PrivateWritableMemory(), before + 64 * kMiB);
        } else {
            ASSERT_TRUE(block->reach(8 * kMiB));
            struct stat info {};
            ASSERT_EQ(fstat(block->memoryFile(), &info), 0);
            // Its pages are there for the part reached, and only for it.
            EXPECT_GE(static_cast<std::uint64_t>(info.st_blocks) * 512, 8ull * kMiB);
            EXPECT_LT(static_cast<std::uint64_t>(info.st_blocks) * 512, 64ull * kMiB);
        }
        EXPECT_GE(block->reached(), 8 * kMiB);
        // What is reached can be written, to its last byte.
        std::memset(block->data(), 0x5a, block->reached());
        EXPECT_EQ(block->data()[block->reached() - 1], 0x5a);
    }
}

TEST(UpdateBlockLinux, ReachGoesNoFurtherThanTheBlockAndEndsAtItsLastByte)
{
    struct Case {
        std::uint32_t size;
        std::uint32_t asked;
        bool reached;
        std::uint32_t after;  // reached() afterwards
    };
    const Case cases[] = {
        {0, 0, true, 0},
        {100, 1, true, 100},   // a small block is reached whole
        {100, 101, false, 0},  // never beyond the block
        {5 * kMiB + 3, 5 * kMiB + 3, true, 5 * kMiB + 3},
        {5 * kMiB + 3, 1, true, 2 * kMiB},  // in steps, not byte by byte
        {5 * kMiB + 3, 2 * kMiB + 1, true, 4 * kMiB},
    };
    for (const MemoryCase& memory : kMemories) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(memory.name) + ", size " + std::to_string(c.size) + ", asked " +
                         std::to_string(c.asked));
            std::unique_ptr<UpdateBlock> block = UpdateBlock::Reserve(c.size, memory.memory);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block->reach(c.asked), c.reached);
            EXPECT_EQ(block->reached(), c.after);
            if (c.after > 0) std::memset(block->data(), 1, block->reached());
        }
    }
}

TEST(UpdateBlockLinux, AllocateGivesEveryByteAtOnce)
{
    for (const MemoryCase& c : kMemories) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<UpdateBlock> block = UpdateBlock::Allocate(3 * kMiB + 1, c.memory);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->reached(), 3 * kMiB + 1);
        std::memset(block->data(), 7, block->size());
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// Once it is the update, a write into the block from this process ends it at the fault.
// (AddressSanitizer reports the fault and exits instead, so it skips this.)
TEST(UpdateBlockLinuxDeathTest, TheUpdateIsReadOnly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const MemoryCase& c : kMemories) {
        SCOPED_TRACE(c.name);
        auto writeIntoTheUpdate = [&c] {
            std::unique_ptr<UpdateBlock> block = UpdateBlock::Allocate(4 * kMiB, c.memory);
            std::uint8_t* const bytes = block->data();
            std::memset(bytes, 1, block->size());
            const UpdateBuffer update(std::move(block));
            if (!update.held()) std::_Exit(3);
            const_cast<std::uint8_t*>(update.data())[12345] = 2;
            std::_Exit(0);
        };
        EXPECT_EXIT(writeIntoTheUpdate(), testing::KilledBySignal(SIGSEGV), "");
    }
}
#endif

// Another process of the user reaches the memory file through /proc/PID/fd: opened there
// once the update is sealed it can change nothing; one that holds a writable mapping of it
// keeps the seal from taking hold, and then the block is no update at all.
TEST(UpdateBlockLinux, TheMemoryFileCannotBeChangedThroughProc)
{
    std::unique_ptr<UpdateBlock> block = UpdateBlock::Allocate(64 * 1024, UpdateBlock::Memory::Shared);
    ASSERT_NE(block, nullptr);
    std::memset(block->data(), 0x11, block->size());
    const std::string path = "/proc/self/fd/" + std::to_string(block->memoryFile());
    const UpdateBuffer update(std::move(block));
    ASSERT_TRUE(update.held());
    const int other = open(path.c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    const std::uint8_t changed[4] = {0x22, 0x22, 0x22, 0x22};
    EXPECT_LT(pwrite(other, changed, sizeof changed, 100), 0);
    EXPECT_EQ(errno, EPERM);
    EXPECT_EQ(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, other, 0), MAP_FAILED);
    EXPECT_NE(ftruncate(other, 10), 0);
    close(other);
    EXPECT_EQ(update.data()[100], 0x11);
    EXPECT_EQ(update.data()[update.size() - 1], 0x11);

    std::unique_ptr<UpdateBlock> held = UpdateBlock::Allocate(64 * 1024, UpdateBlock::Memory::Shared);
    ASSERT_NE(held, nullptr);
    const int rewriter = open(("/proc/self/fd/" + std::to_string(held->memoryFile())).c_str(), O_RDWR);
    ASSERT_GE(rewriter, 0);
    void* mapping = mmap(nullptr, 64 * 1024, PROT_READ | PROT_WRITE, MAP_SHARED, rewriter, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    const UpdateBuffer unsealed(std::move(held));
    EXPECT_FALSE(unsealed.held());
    EXPECT_EQ(unsealed.data(), nullptr);
    munmap(mapping, 64 * 1024);
    close(rewriter);
}

TEST(UpdateBlockLinux, MostHeldIsTheMachinesMemoryOrTheProcesssLimit)
{
    const std::uint64_t memory =
        static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(UpdateBlock::MostHeld(), memory);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        int resource;
    };
    for (const Case c : {Case{"address space", RLIMIT_AS}, Case{"data", RLIMIT_DATA}}) {
        SCOPED_TRACE(c.name);
        auto underALimit = [&c, memory] {
            constexpr std::uint64_t kLimit = 3ull << 30;
            const rlimit limit{kLimit, kLimit};
            if (setrlimit(c.resource, &limit) != 0) std::_Exit(2);
            std::_Exit(UpdateBlock::MostHeld() == std::min(memory, kLimit) ? 0 : 1);
        };
        EXPECT_EXIT(underALimit(), testing::ExitedWithCode(0), "");
    }
}

}  // namespace

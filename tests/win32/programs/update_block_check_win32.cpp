// Makes an update in the memory the window's download fills (a shared block: a section
// backed by the paging file), seals it as every update is sealed, and prints what Windows
// then allows, as one JSON object:
//   {"section": true|false, "intact": true|false, "view_read_only": true|false,
//    "handle_maps_for_writing": true|false, "copy_maps_for_reading": true|false}
// A sealed update must be intact, its view read-only, and its section's handle (and so any
// copy of it a writer is handed) refused a view for writing.
//
//   update_block_check SIZE
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/update_buffer.h"

namespace {

const char* Json(bool value)
{
    return value ? "true" : "false";
}

std::uint8_t Byte(std::uint32_t index)
{
    return static_cast<std::uint8_t>(index * 31 + (index >> 11));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const auto size = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    std::unique_ptr<UpdateBlock> block = UpdateBlock::Allocate(size, UpdateBlock::Memory::Shared);
    if (block == nullptr) return 3;
    for (std::uint32_t i = 0; i < size; ++i) block->data()[i] = Byte(i);
    const UpdateBuffer update(std::move(block));

    bool intact = update.data() != nullptr;
    for (std::uint32_t i = 0; intact && i < size; ++i) intact = update.data()[i] == Byte(i);
    MEMORY_BASIC_INFORMATION view = {};
    const bool readOnly = VirtualQuery(update.data(), &view, sizeof view) == sizeof view && view.Protect == PAGE_READONLY;
    const HANDLE section = LongToHandle(update.memoryFile());
    void* writable = update.memoryFile() >= 0 ? MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, size) : nullptr;
    if (writable != nullptr) UnmapViewOfFile(writable);
    HANDLE copy = nullptr;
    bool copyReads = false;
    if (update.memoryFile() >= 0 &&
        DuplicateHandle(GetCurrentProcess(), section, GetCurrentProcess(), &copy, FILE_MAP_READ, FALSE, 0)) {
        if (void* reading = MapViewOfFile(copy, FILE_MAP_READ, 0, 0, size)) {
            copyReads = static_cast<const std::uint8_t*>(reading)[size - 1] == Byte(size - 1);
            UnmapViewOfFile(reading);
        }
        CloseHandle(copy);
    }
    std::printf("{\"section\": %s, \"intact\": %s, \"view_read_only\": %s, \"handle_maps_for_writing\": %s, "
                "\"copy_maps_for_reading\": %s}\n",
                Json(update.memoryFile() >= 0), Json(intact), Json(readOnly), Json(writable != nullptr),
                Json(copyReads));
    return 0;
}

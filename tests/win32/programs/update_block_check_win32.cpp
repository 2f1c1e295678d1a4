// Makes updates in the memory blocks the window's download fills, and prints what Windows
// then allows, as one JSON object.
//
//   update_block_check SIZE
// A block made whole at once (Allocate) in a section backed by the paging file, sealed as
// every update is sealed:
//   {"section": true|false, "intact": true|false, "view_read_only": true|false,
//    "handle_maps_for_writing": true|false, "copy_maps_for_reading": true|false}
// A sealed update must be intact, its view read-only, and its section's handle (and so any
// copy of it a writer is handed) refused a view for writing.
//
//   update_block_check reserve SIZE shared|private STEP
// Room for SIZE bytes (Reserve), reached STEP bytes at a time and each step written as it
// is reached, then sealed:
//   {"reserved": true|false, "first_page": "reserve"|"commit"|"free"|"other",
//    "last_page": ..., "beyond_refused": true|false, "steps_reached": true|false,
//    "last_page_reached": ..., "intact": true|false, "view_read_only": true|false,
//    "handle_maps_for_writing": true|false, "other_process_reads": "intact"|"differs"|
//    "unmapped"|"not started"|"no section"}
// Reserved room shows as MEM_RESERVE (it counts against no memory) until reached; a
// shared update is read again, whole, by a second process handed a read-only copy of the
// section's handle.
//
//   update_block_check most-held
//   {"most_held": N, "large_address_aware": true|false, "wow64": true|false,
//    "pointer_bits": 32|64, "beyond_reserved": true|false}
// beyond_reserved: whether room for 16 MiB more than MostHeld (when that still fits in
// 32 bits) could be reserved after all.
//
//   update_block_check read HANDLE SIZE      (the second process of `reserve`)
// Exit status 0 when the section's SIZE bytes are those written, 1 when not, 2 when the
// section could not be mapped.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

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

const char* PageState(const void* address)
{
    MEMORY_BASIC_INFORMATION page = {};
    if (VirtualQuery(address, &page, sizeof page) != sizeof page) return "other";
    switch (page.State) {
    case MEM_RESERVE: return "reserve";
    case MEM_COMMIT: return "commit";
    case MEM_FREE: return "free";
    default: return "other";
    }
}

bool ReadOnly(const void* address)
{
    MEMORY_BASIC_INFORMATION page = {};
    return VirtualQuery(address, &page, sizeof page) == sizeof page && page.Protect == PAGE_READONLY;
}

bool Intact(const std::uint8_t* data, std::uint32_t size)
{
    if (data == nullptr) return false;
    for (std::uint32_t i = 0; i < size; ++i)
        if (data[i] != Byte(i)) return false;
    return true;
}

int Whole(std::uint32_t size)
{
    std::unique_ptr<UpdateBlock> block = UpdateBlock::Allocate(size, UpdateBlock::Memory::Shared);
    if (block == nullptr) return 3;
    for (std::uint32_t i = 0; i < size; ++i) block->data()[i] = Byte(i);
    const UpdateBuffer update(std::move(block));

    const bool intact = Intact(update.data(), size);
    const bool readOnly = ReadOnly(update.data());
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

// A second process of this program, handed an inheritable read-only copy of the section's
// handle, reads the update whole: what a writer process is handed.
const char* ReadInOtherProcess(int memoryFile, std::uint32_t size)
{
    if (memoryFile < 0) return "no section";
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), LongToHandle(memoryFile), GetCurrentProcess(), &copy, FILE_MAP_READ, TRUE,
                         0))
        return "not started";
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line =
        L"\"" + std::wstring(self) + L"\" read " + std::to_wstring(HandleToLong(copy)) + L" " + std::to_wstring(size);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const BOOL started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(copy);
    if (!started) return "not started";
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 3;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status == 0 ? "intact" : status == 1 ? "differs" : status == 2 ? "unmapped" : "not started";
}

int Reserved(std::uint32_t size, UpdateBlock::Memory memory, std::uint32_t step)
{
    std::unique_ptr<UpdateBlock> block = UpdateBlock::Reserve(size, memory);
    if (block == nullptr) {
        std::printf("{\"reserved\": false}\n");
        return 0;
    }
    const char* firstPage = PageState(block->data());
    const char* lastPage = PageState(block->data() + size - 1);
    const std::uint32_t reachedAtFirst = block->reached();
    const bool beyondRefused = !block->reach(size + 1) && block->reached() == reachedAtFirst;
    bool stepsReached = true;
    for (std::uint32_t from = 0; stepsReached && from < size;) {
        const std::uint32_t end = size - from > step ? from + step : size;
        stepsReached = block->reach(end) && block->reached() >= end && block->reached() <= size;
        // Only what was reached is written: a write past it would fault.
        for (std::uint32_t i = from; stepsReached && i < end; ++i) block->data()[i] = Byte(i);
        from = end;
    }
    const char* lastPageReached = PageState(block->data() + size - 1);
    const UpdateBuffer update(std::move(block));
    const bool intact = stepsReached && Intact(update.data(), size);
    const bool readOnly = ReadOnly(update.data());
    void* writable = update.memoryFile() >= 0
                         ? MapViewOfFile(LongToHandle(update.memoryFile()), FILE_MAP_WRITE, 0, 0, size)
                         : nullptr;
    if (writable != nullptr) UnmapViewOfFile(writable);
    const char* other = stepsReached ? ReadInOtherProcess(update.memoryFile(), size) : "not started";
    std::printf("{\"reserved\": true, \"first_page\": \"%s\", \"last_page\": \"%s\", \"beyond_refused\": %s, "
                "\"steps_reached\": %s, \"last_page_reached\": \"%s\", \"intact\": %s, \"view_read_only\": %s, "
                "\"handle_maps_for_writing\": %s, \"other_process_reads\": \"%s\"}\n",
                firstPage, lastPage, Json(beyondRefused), Json(stepsReached), lastPageReached, Json(intact),
                Json(readOnly), Json(writable != nullptr), other);
    return 0;
}

int Read(HANDLE section, std::uint32_t size)
{
    void* view = MapViewOfFile(section, FILE_MAP_READ, 0, 0, size);
    if (view == nullptr) return 2;
    return Intact(static_cast<const std::uint8_t*>(view), size) ? 0 : 1;
}

int MostHeld()
{
    const std::uint64_t most = UpdateBlock::MostHeld();
    const auto* image = reinterpret_cast<const IMAGE_DOS_HEADER*>(GetModuleHandleW(nullptr));
    const auto* headers =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(image) + image->e_lfanew);
    const bool largeAddressAware = (headers->FileHeader.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE) != 0;
    // IsWow64Process is looked up: Windows XP before SP2 has none.
    BOOL wow64 = FALSE;
    using IsWow64 = BOOL(WINAPI*)(HANDLE, PBOOL);
    if (auto isWow64 = reinterpret_cast<IsWow64>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process"))))
        isWow64(GetCurrentProcess(), &wow64);
    const std::uint64_t beyond = most + 16 * 1024 * 1024;
    bool beyondReserved = false;
    if (beyond <= 0xFFFFFFFFu)
        beyondReserved =
            UpdateBlock::Reserve(static_cast<std::uint32_t>(beyond), UpdateBlock::Memory::Shared) != nullptr ||
            UpdateBlock::Reserve(static_cast<std::uint32_t>(beyond), UpdateBlock::Memory::Private) != nullptr;
    std::printf("{\"most_held\": %llu, \"large_address_aware\": %s, \"wow64\": %s, \"pointer_bits\": %u, "
                "\"beyond_reserved\": %s}\n",
                static_cast<unsigned long long>(most), Json(largeAddressAware), Json(wow64 != FALSE),
                static_cast<unsigned>(sizeof(void*) * 8), Json(beyondReserved));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "most-held") == 0) return MostHeld();
    if (argc == 2) return Whole(static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)));
    if (argc == 4 && std::strcmp(argv[1], "read") == 0)
        return Read(LongToHandle(std::strtol(argv[2], nullptr, 10)),
                    static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
    if (argc == 5 && std::strcmp(argv[1], "reserve") == 0) {
        const auto size = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
        const auto step = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
        if (size == 0 || step == 0) return 2;
        const bool shared = std::strcmp(argv[3], "shared") == 0;
        if (!shared && std::strcmp(argv[3], "private") != 0) return 2;
        return Reserved(size, shared ? UpdateBlock::Memory::Shared : UpdateBlock::Memory::Private, step);
    }
    return 2;
}

#include "device/device_bus_win32.h"

#include <windows.h>
#include <setupapi.h>

#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "device/device_lock_win32.h"

namespace {

GUID ToGuid(const InterfaceClassGuid& bytes)
{
    // The identifier is kept in the platform's own layout.
    GUID guid;
    static_assert(sizeof guid == sizeof bytes);
    std::memcpy(&guid, bytes.data(), sizeof guid);
    return guid;
}

// Errors of WriteFile after which no retry can succeed: the device or its handle is gone.
bool MeansDeviceGone(DWORD error)
{
    switch (error) {
    case ERROR_INVALID_HANDLE:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED: return true;
    default: return false;
    }
}

// The interface part of a pipe path (interface path, backslash, pipe name); nullopt for
// an interface path, whose only backslashes are those of its "\\?\" prefix.
std::optional<std::string_view> InterfaceOfPipePath(std::string_view path)
{
    constexpr std::size_t kPrefixLength = 4;
    const std::size_t last = path.rfind('\\');
    if (last == std::string_view::npos || last < kPrefixLength) return std::nullopt;
    return path.substr(0, last);
}

// The present interfaces of the Quarn's class, one SetupAPI device information list, with
// its interface record reused for every index.
class SetupApiListing : public InterfaceListing {
public:
    SetupApiListing() : m_guid(ToGuid(DeviceInterfaceGuid))
    {
        m_record.cbSize = sizeof(SP_DEVICE_INTERFACE_DATA);
        m_info = SetupDiGetClassDevsA(&m_guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    }
    ~SetupApiListing() override
    {
        if (m_info != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(m_info);
    }
    SetupApiListing(const SetupApiListing&) = delete;
    SetupApiListing& operator=(const SetupApiListing&) = delete;

    bool available() const { return m_info != INVALID_HANDLE_VALUE; }

    EnumerateResult enumerate(std::size_t index) override
    {
        m_recordIndex.reset();
        if (index > MAXDWORD) return EnumerateResult::NoMoreItems;
        if (SetupDiEnumDeviceInterfaces(m_info, nullptr, &m_guid, static_cast<DWORD>(index), &m_record)) {
            m_recordIndex = index;
            return EnumerateResult::Found;
        }
        return GetLastError() == ERROR_NO_MORE_ITEMS ? EnumerateResult::NoMoreItems : EnumerateResult::Failed;
    }

    std::optional<std::string> path(std::size_t index) override
    {
        if (m_recordIndex != index) return std::nullopt;
        // First ask for the size; that call fails by design and only the size counts.
        DWORD required = 0;
        SetupDiGetDeviceInterfaceDetailA(m_info, &m_record, nullptr, 0, &required, nullptr);
        constexpr DWORD kFixedPart = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        if (required < kFixedPart) return std::nullopt;

        // Exactly the size asked for; cbSize names only the record's fixed part.
        std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[required]);
        if (!buffer) return std::nullopt;
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.get());
        detail->cbSize = kFixedPart;
        if (!SetupDiGetDeviceInterfaceDetailA(m_info, &m_record, detail, required, nullptr, nullptr))
            return std::nullopt;

        // The path ends at its NUL, and never past the buffer.
        const char* text = detail->DevicePath;
        const std::size_t room = required - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);
        return std::string(text, strnlen(text, room));
    }

private:
    GUID m_guid;
    HDEVINFO m_info = INVALID_HANDLE_VALUE;
    SP_DEVICE_INTERFACE_DATA m_record{};
    std::optional<std::size_t> m_recordIndex;  // the index the record holds, if any
};

}  // namespace

SetupApiDeviceBus::SetupApiDeviceBus(std::chrono::milliseconds writeStallTime) : m_watchdog(writeStallTime) {}

SetupApiDeviceBus::~SetupApiDeviceBus()
{
    for (const auto& [pipe, lock] : m_locks) CloseHandle(lock);
}

std::vector<PresentQuarn> SetupApiDeviceBus::presentQuarns(std::size_t most)
{
    std::vector<PresentQuarn> quarns;
    SetupApiListing listing;
    if (!listing.available()) return quarns;
    char path[kDevicePathSize] = {};
    for (std::string& opening : OpeningInterfaces(listing, *this, most, path))
        quarns.push_back({DevicePath(opening), opening, {}});
    return quarns;
}

DeviceHandle SetupApiDeviceBus::open(const DevicePath& quarn)
{
    char path[kDevicePathSize] = {};
    if (quarn.empty() || !PipePath(quarn.text(), kPipeName, path)) return kInvalidHandle;
    return openPath(path);
}

DeviceHandle SetupApiDeviceBus::openPath(const char* path)
{
    // Only the pipe is locked: the interface itself is opened by every program that
    // looks for the Quarn, and one that finds it being written still shows it as present.
    const std::optional<std::string_view> device = InterfaceOfPipePath(path);
    DeviceLock lock;
    if (device) {
        lock = TakeDeviceLock(*device);
        m_heldElsewhere.store(lock.heldElsewhere);
        if (lock.heldElsewhere) return kInvalidHandle;
    }
    const HANDLE handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (lock.handle != nullptr) {
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            CloseHandle(lock.handle);
            SetLastError(error);
        } else {
            std::lock_guard guard(m_mutex);
            m_locks[reinterpret_cast<DeviceHandle>(handle)] = lock.handle;
        }
    }
    return reinterpret_cast<DeviceHandle>(handle);  // INVALID_HANDLE_VALUE is kInvalidHandle
}

WriteOutcome SetupApiDeviceBus::write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length)
{
    DWORD written = 0;
    m_watchdog.arm();
    const BOOL ok = WriteFile(reinterpret_cast<HANDLE>(handle), data, length, &written, nullptr);
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    const bool cancelled = m_watchdog.disarm();
    if (ok) return {WriteStatus::Written, written};
    if (cancelled) return {WriteStatus::Stalled, 0};
    return {MeansDeviceGone(error) ? WriteStatus::Gone : WriteStatus::Failed, 0};
}

void SetupApiDeviceBus::close(DeviceHandle handle)
{
    CloseHandle(reinterpret_cast<HANDLE>(handle));
    // The pipe is closed before its lock goes, so that the next writer never overlaps it.
    HANDLE lock = nullptr;
    {
        std::lock_guard guard(m_mutex);
        const auto found = m_locks.find(handle);
        if (found == m_locks.end()) return;
        lock = found->second;
        m_locks.erase(found);
    }
    CloseHandle(lock);
}

void SetupApiDeviceBus::sleep(unsigned milliseconds)
{
    Sleep(milliseconds);
}

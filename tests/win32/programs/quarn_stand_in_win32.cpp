// Stands in for a Quarn in D/L mode and its USB bulk driver inside a Wine prefix.
//
// The updater finds the device as a present interface of the Quarn's interface class
// and opens its path; it then opens that path with "\PIPE00" appended and writes the
// update there. This program makes both true without a driver:
//   - it registers the device ROOT\QUARN\<instance> with one interface of the class and
//     marks the interface linked, so that SetupAPI lists it as present;
//   - it creates the object-manager link \??\root#quarn#<instance>#{...} (the interface path)
//     to the named-pipe device, so that the interface path opens, and "<path>\PIPE00"
//     is the named pipe PIPE00;
//   - it serves the pipe PIPE00 in message mode, so that every WriteFile of the updater
//     arrives as one message, and records each one.
// The device is there while this program runs and the link is open; it goes away when
// the program ends (the interface is unlinked too).
//
//   quarn_stand_in --dir D:\folder [--instance NNNN] [--unopenable] [--read-delay-ms N]
//                  [--vanish-after N] [--stop-reading-after N]
// --instance names the device (0000 by default), so that several can be present;
// --unopenable lists the interface without making its path open (a device that is
// there but cannot be opened), and serves no pipe.
// writes into the folder: "ready" once present, "writes.txt" (one line per write: its
// length), "written.bin" (the bytes of all writes in order), and "gone" when it ends.
// It ends when a file "stop" appears in the folder, or after --vanish-after writes, when
// it drops the pipe mid-transfer as an unplugged device would. --stop-reading-after N
// stops taking writes after the Nth (a device that hangs while still attached): the pipe
// stays open and unread, so the writer's next writes block.
#include <windows.h>
#include <setupapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const GUID kQuarnInterface = {0x8E120C45, 0x4968, 0x4188, {0xBA, 0x19, 0x9A, 0x82, 0x36, 0x1C, 0x8F, 0xA8}};
constexpr wchar_t kLinkTarget[] = L"\\Device\\NamedPipe";
constexpr wchar_t kPipe[] = L"\\\\.\\pipe\\PIPE00";
constexpr char kInterfaceSuffix[] = "#{8e120c45-4968-4188-ba19-9a82361c8fa8}";
constexpr DWORD kMaxMessage = 65536;
// Room for one block in the pipe: the updater's writes then wait for this side to read,
// as they would for a device, instead of piling up in the pipe.
constexpr DWORD kInboundQuota = 2048;

struct Options {
    std::string dir;
    std::string instance = "0000";
    bool unopenable = false;
    DWORD readDelayMs = 0;
    long vanishAfter = -1;
    long stopReadingAfter = -1;
};

std::string InstanceId(const Options& options)
{
    return "ROOT\\QUARN\\" + options.instance;
}

std::wstring InterfaceLink(const Options& options)
{
    const std::string link = "\\??\\root#quarn#" + options.instance + kInterfaceSuffix;
    return std::wstring(link.begin(), link.end());
}

std::string ControlKey(const Options& options)
{
    return "SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\{8E120C45-4968-4188-BA19-9A82361C8FA8}\\"
           "##?#root#quarn#" +
           options.instance + kInterfaceSuffix + "\\#\\Control";
}

std::string InDir(const Options& options, const char* name)
{
    return options.dir + "\\" + name;
}

bool Touch(const std::string& path, const char* text = "")
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fputs(text, file);
    std::fclose(file);
    return true;
}

bool RegisterInterface(const Options& options)
{
    const std::string instanceId = InstanceId(options);
    const HDEVINFO set = SetupDiCreateDeviceInfoList(&kQuarnInterface, nullptr);
    if (set == INVALID_HANDLE_VALUE) return false;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    bool ok = SetupDiCreateDeviceInfoA(set, instanceId.c_str(), &kQuarnInterface, nullptr, nullptr, 0, &device) &&
              SetupDiRegisterDeviceInfo(set, &device, 0, nullptr, nullptr, nullptr);
    // Registered by an earlier run in this prefix: use that one.
    if (!ok) ok = SetupDiOpenDeviceInfoA(set, instanceId.c_str(), nullptr, 0, &device);
    SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof interfaceData;
    ok = ok && SetupDiCreateDeviceInterfaceA(set, &device, &kQuarnInterface, nullptr, 0, &interfaceData);
    SetupDiDestroyDeviceInfoList(set);
    return ok;
}

// Present interfaces are the linked ones.
bool SetLinked(const Options& options, DWORD linked)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, ControlKey(options).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const bool ok = RegSetValueExA(key, "Linked", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&linked),
                                   sizeof linked) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// The object-manager link that makes the interface path open; it lives while its handle does.
HANDLE CreateInterfaceLink(const Options& options)
{
    struct UnicodeString {
        USHORT Length, MaximumLength;
        PWSTR Buffer;
    };
    struct ObjectAttributes {
        ULONG Length;
        HANDLE RootDirectory;
        UnicodeString* ObjectName;
        ULONG Attributes;
        PVOID SecurityDescriptor, SecurityQualityOfService;
    };
    using CreateLink = LONG(NTAPI*)(HANDLE*, ACCESS_MASK, ObjectAttributes*, UnicodeString*);
    const auto create = reinterpret_cast<CreateLink>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtCreateSymbolicLinkObject")));
    if (create == nullptr) return nullptr;
    std::wstring name = InterfaceLink(options);
    std::wstring target = kLinkTarget;
    UnicodeString nameString{static_cast<USHORT>(name.size() * 2), static_cast<USHORT>(name.size() * 2), name.data()};
    UnicodeString targetString{static_cast<USHORT>(target.size() * 2), static_cast<USHORT>(target.size() * 2),
                               target.data()};
    constexpr ULONG kCaseInsensitive = 0x40;
    ObjectAttributes attributes{sizeof(ObjectAttributes), nullptr, &nameString, kCaseInsensitive, nullptr, nullptr};
    constexpr ACCESS_MASK kAllAccess = 0xF0001;
    HANDLE link = nullptr;
    return create(&link, kAllAccess, &attributes, &targetString) == 0 ? link : nullptr;
}

class Recorder {
public:
    explicit Recorder(const Options& options)
        : m_lengths(std::fopen(InDir(options, "writes.txt").c_str(), "wb")),
          m_bytes(std::fopen(InDir(options, "written.bin").c_str(), "wb"))
    {}
    ~Recorder()
    {
        if (m_lengths != nullptr) std::fclose(m_lengths);
        if (m_bytes != nullptr) std::fclose(m_bytes);
    }
    bool ok() const { return m_lengths != nullptr && m_bytes != nullptr; }
    // Returns how many writes have been recorded.
    long record(const std::uint8_t* data, DWORD length)
    {
        std::lock_guard lock(m_mutex);
        std::fwrite(data, 1, length, m_bytes);
        std::fflush(m_bytes);
        std::fprintf(m_lengths, "%lu\n", static_cast<unsigned long>(length));
        std::fflush(m_lengths);
        return ++m_count;
    }

private:
    std::mutex m_mutex;
    FILE* m_lengths;
    FILE* m_bytes;
    long m_count = 0;
};

std::atomic<bool> vanished{false};
std::atomic<HANDLE> interfaceLink{nullptr};

// Unplugged: the interface is no longer listed, and its path no longer opens. Before the
// pipe breaks, as when a device is pulled out.
void Unplug(const Options& options)
{
    static std::once_flag once;
    std::call_once(once, [&options] {
        SetLinked(options, 0);
        if (const HANDLE link = interfaceLink.exchange(nullptr)) CloseHandle(link);
    });
}

// One instance of the pipe: takes one opener at a time, records what it writes.
void ServePipe(const Options& options, Recorder& recorder)
{
    std::vector<std::uint8_t> message(kMaxMessage);
    while (!vanished.load()) {
        const HANDLE pipe =
            CreateNamedPipeW(kPipe, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                             PIPE_UNLIMITED_INSTANCES, 0, kInboundQuota, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) return;
        if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
            for (;;) {
                if (options.readDelayMs > 0) Sleep(options.readDelayMs);
                DWORD got = 0;
                if (!ReadFile(pipe, message.data(), kMaxMessage, &got, nullptr)) break;
                const long count = recorder.record(message.data(), got);
                if (options.vanishAfter >= 0 && count >= options.vanishAfter) {
                    Unplug(options);
                    vanished.store(true);
                    break;
                }
                if (options.stopReadingAfter >= 0 && count >= options.stopReadingAfter) {
                    // Hung: the pipe stays connected and is never read again.
                    for (;;) Sleep(INFINITE);
                }
            }
        }
        DisconnectNamedPipe(pipe);
        CloseHandle(pipe);
    }
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--unopenable") {
            options.unopenable = true;
            continue;
        }
        if (i + 1 == argc) return false;
        const char* value = argv[++i];
        if (name == "--dir")
            options.dir = value;
        else if (name == "--instance")
            options.instance = value;
        else if (name == "--read-delay-ms")
            options.readDelayMs = static_cast<DWORD>(std::atol(value));
        else if (name == "--vanish-after")
            options.vanishAfter = std::atol(value);
        else if (name == "--stop-reading-after")
            options.stopReadingAfter = std::atol(value);
        else
            return false;
    }
    return !options.dir.empty() && options.instance.size() == 4;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: quarn_stand_in --dir FOLDER [--instance NNNN] [--unopenable] "
                             "[--read-delay-ms N] [--vanish-after N] [--stop-reading-after N]\n");
        return 2;
    }
    Recorder recorder(options);
    if (!recorder.ok()) return 3;
    if (!RegisterInterface(options)) return 4;
    if (!options.unopenable) {
        interfaceLink.store(CreateInterfaceLink(options));
        if (interfaceLink.load() == nullptr) return 5;
        // Two instances, so that an opener always finds one waiting.
        std::thread(ServePipe, std::cref(options), std::ref(recorder)).detach();
        std::thread(ServePipe, std::cref(options), std::ref(recorder)).detach();
    }
    if (!SetLinked(options, 1)) ExitProcess(6);
    Touch(InDir(options, "ready"));

    const std::string stop = InDir(options, "stop");
    while (!vanished.load() && GetFileAttributesA(stop.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(20);

    Unplug(options);
    Touch(InDir(options, "gone"));
    std::fflush(nullptr);
    // The pipe threads wait for openers that will never come; the process ends them.
    ExitProcess(0);
}

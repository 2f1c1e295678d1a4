#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

using UMockdevTestbed = struct _UMockdevTestbed;
using UMockdevIoctlBase = struct _UMockdevIoctlBase;
using UMockdevIoctlClient = struct _UMockdevIoctlClient;
using UMockdevIoctlData = struct _UMockdevIoctlData;

// True when this process runs under umockdev-wrapper, so that /sys and /dev are the
// testbed's. Outside it a testbed would be invisible and libusb would see the real bus.
bool UnderUmockdev();

// A umockdev testbed holding bus 1's root hub and a hub in its port 1, so that devices
// plugged into that hub have the port path 1-1.N.
class UsbTestbed {
public:
    UsbTestbed();
    ~UsbTestbed();
    UsbTestbed(const UsbTestbed&) = delete;
    UsbTestbed& operator=(const UsbTestbed&) = delete;

    UMockdevTestbed* get() const { return m_testbed; }
    // The file that stands for a device node, e.g. "/dev/bus/usb/001/005", in the testbed.
    std::string nodeFile(const std::string& devnode) const;

private:
    UMockdevTestbed* m_testbed;
};

// What a device answers to one bulk OUT transfer.
struct UsbAnswer {
    enum class Kind {
        Take,         // takes `count` bytes (all of them when count is kAll)
        Stall,        // halts the endpoint: the transfer ends with status -EPIPE
        SubmitFails,  // the kernel refuses the transfer with errno `error` (ENODEV: unplugged)
        Status,       // the transfer ends with status -`error` and nothing taken (ESHUTDOWN: unplugged)
        NoAnswer,     // never completes; only a cancel ends it, and then `count` bytes
                      // (0 unless given) are found taken, as after a partial transfer
    };
    static constexpr std::uint32_t kAll = 0xFFFFFFFF;

    Kind kind = Kind::Take;
    std::uint32_t count = kAll;
    int error = 0;

    static UsbAnswer Take(std::uint32_t n = kAll) { return {Kind::Take, n, 0}; }
    static UsbAnswer Stall() { return {Kind::Stall, 0, 0}; }
    static UsbAnswer SubmitFails(int e) { return {Kind::SubmitFails, 0, e}; }
    static UsbAnswer Status(int e) { return {Kind::Status, 0, e}; }
    static UsbAnswer NoAnswer(std::uint32_t takenBeforeCancel = 0) { return {Kind::NoAnswer, takenBeforeCancel, 0}; }
};

// A string descriptor as a device sends it: its length, its type (3), the text in UTF-16LE.
Bytes StringDescriptor(std::u16string_view text);
// String descriptor 0: the language ids the device has its strings in.
Bytes LanguageIds(std::initializer_list<std::uint16_t> languages);

// A USB device in the testbed whose usbfs node is served by this object: it records
// every open, claim, release, halt clearing, bulk OUT transfer and control transfer, and
// answers each bulk transfer as its script says and each request for a string descriptor
// from its strings. The ioctls arrive on umockdev's own thread, from this
// process or from any child process started under the same testbed. As the kernel does,
// it lets one open of the node (one program) claim an interface at a time, refuses the
// claim of any other with EBUSY until that one releases it or closes the node, and
// names the holder "usbfs" when asked for the interface's driver.
class EmulatedUsbDevice {
public:
    struct Description {
        int devnum = 5;
        int port = 4;  // in the hub at 1-1
        std::uint16_t vendor = 0x1209;
        std::uint16_t product = 0x0001;
        // A kernel driver bound to every interface: claims are refused, and asked for
        // the driver the device names this one. Empty: none.
        std::string kernelDriver = {};
        // iSerialNumber in the device descriptor (the descriptors are otherwise the same
        // for every Quarn); 0: the device has no serial.
        std::uint8_t serialIndex = 3;
        // What the device sends for GET_DESCRIPTOR of each string, by index: index 0 is
        // its language ids, and any other is sent only when asked for in one of them.
        // The device sends at most what the host asked for, and stalls a request for a
        // string it does not have, as devices do (every other control request too).
        std::map<std::uint8_t, Bytes> strings = {};
        // Never completes a control transfer, as a device that has hung: only a cancel ends it.
        bool controlUnanswered = false;
    };
    struct Transfer {
        std::uint8_t endpoint = 0;
        Bytes offered;            // what the host sent
        std::uint32_t taken = 0;  // what the device took of it
        UsbAnswer::Kind answer = UsbAnswer::Kind::Take;
    };
    // A control transfer's setup packet, as the device received it.
    struct ControlRequest {
        std::uint8_t requestType = 0;
        std::uint8_t request = 0;
        std::uint16_t value = 0;
        std::uint16_t index = 0;
        std::uint16_t length = 0;
    };
    // Decides the answer to the bulk OUT transfer with this index (0 for the first).
    using Script = std::function<UsbAnswer(std::size_t index, std::uint32_t length)>;

    // Plugs the device in: the ioctl handler is in place before the device appears.
    EmulatedUsbDevice(UsbTestbed& testbed, const Description& description);
    ~EmulatedUsbDevice();
    EmulatedUsbDevice(const EmulatedUsbDevice&) = delete;
    EmulatedUsbDevice& operator=(const EmulatedUsbDevice&) = delete;

    std::string devnode() const;   // "/dev/bus/usb/001/005"
    std::string portPath() const;  // "1-1.4"
    std::string syspath() const;   // "/sys/devices/usb1/1-1/1-1.4"

    void setScript(Script script);
    // Takes the device out of the testbed, as pulling its plug does; the object still
    // answers for what happened before.
    void unplug();

    // What happened so far.
    std::size_t opens() const;
    // Opens of the node not yet closed. umockdev sees a close on its own thread, a little
    // after it happened, so this waits up to `patience` for the count to reach zero.
    std::size_t stillOpen(std::chrono::milliseconds patience = std::chrono::milliseconds(2000)) const;
    // Claims granted, and releases (by the program, or by the close of its node).
    std::vector<unsigned> claims() const;
    std::vector<unsigned> releases() const;
    // Claims refused because the interface was held.
    std::size_t refusedClaims() const;
    std::vector<unsigned> clearedHalts() const;
    std::vector<Transfer> transfers() const;
    std::vector<ControlRequest> controlRequests() const;
    // The bytes the device took, transfer by transfer, leaving out transfers that took none.
    std::vector<Bytes> received() const;

private:
    static void OnConnected(UMockdevIoctlBase*, UMockdevIoctlClient*, void* self);
    static void OnVanished(UMockdevIoctlBase*, UMockdevIoctlClient*, void* self);
    static int OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self);
    bool handle(UMockdevIoctlClient* client);
    bool submit(UMockdevIoctlClient* client);
    // Fills in the answer to a control transfer (its data after the setup packet) and
    // queues it to be reaped.
    void control(UMockdevIoctlClient* client, UMockdevIoctlData* urbData, UMockdevIoctlData* buffer);
    bool hasLanguage(std::uint16_t language) const;
    bool reap(UMockdevIoctlClient* client);
    bool discard(UMockdevIoctlClient* client);
    bool claimOrRelease(UMockdevIoctlClient* client);
    bool driverName(UMockdevIoctlClient* client);

    // A transfer answered, to be reaped by the open (the program) that submitted it: as
    // in usbfs, one program never reaps another's, although several may use the device
    // at once (one writing, another reading its serial).
    struct ReadyUrb {
        UMockdevIoctlClient* client;
        UMockdevIoctlData* urb;
    };
    // A transfer left unanswered until it is cancelled.
    struct HeldUrb {
        static constexpr std::size_t kControl = static_cast<std::size_t>(-1);
        UMockdevIoctlClient* client;
        UMockdevIoctlData* urb;
        std::size_t transfer;  // its index in m_transfers; kControl for a control transfer
        std::uint32_t takenBeforeCancel;
    };
    UsbTestbed& m_testbed;
    Description m_description;
    UMockdevIoctlBase* m_handler;

    mutable std::mutex m_mutex;
    Script m_script;
    std::size_t m_opens = 0;
    std::vector<UMockdevIoctlClient*> m_clients;  // one per open, each holding a reference
    std::vector<unsigned> m_claims, m_releases, m_clearedHalts;
    std::size_t m_refusedClaims = 0;
    std::map<unsigned, UMockdevIoctlClient*> m_holders;  // interface -> the open that claimed it
    std::vector<Transfer> m_transfers;
    std::vector<ControlRequest> m_controlRequests;
    std::vector<ReadyUrb> m_completed;            // ready to be reaped, in order
    std::vector<HeldUrb> m_held;                  // never answered until cancelled
};

// For the calling thread only, gives up the right to open files regardless of their
// permissions (root's CAP_DAC_OVERRIDE), so that a node without read and write bits is
// refused as it would be for an ordinary user; the right comes back at the end of scope.
class WithoutFilePermissionOverride {
public:
    WithoutFilePermissionOverride();
    ~WithoutFilePermissionOverride();
    WithoutFilePermissionOverride(const WithoutFilePermissionOverride&) = delete;
    WithoutFilePermissionOverride& operator=(const WithoutFilePermissionOverride&) = delete;

private:
    std::uint32_t m_savedEffective = 0;
    bool m_changed = false;
};

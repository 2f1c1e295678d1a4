/*
 * Stands in for USB devices on a umockdev testbed, so that a program using libusb finds a device
 * behind two hubs and talks to it through the usual usbfs ioctls. Text records make the device
 * visible, and a handler on umockdev's thread answers the ioctls. A submitted URB goes, as the
 * script decides, to the completed list, from which the client reaps it, or to the held list, from
 * which only a cancel moves it on. The test reads the recorded claims, transfers and requests from
 * its own thread, so the shared lists are guarded by one mutex. A separate guard takes file
 * permission overrides from the calling thread.
 */
#include "emulated_usb.h"

#include <linux/capability.h>
#include <linux/ioctl.h>
#include <linux/usb/ch9.h>
#include <linux/usbdevice_fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

// A hub's descriptors: device (class 9), one configuration, one interface with its
// interrupt IN endpoint. Only their shape matters: they make the hubs real devices for
// libusb, so that a device behind them gets its whole port path.
std::string HubDescriptors(const char* vendorProduct)
{
    // `vendorProduct` is spliced into the middle of the hex text and must be exactly four digits,
    // or every later field of the descriptor shifts.
    return std::string("12010002090001406b1d") + vendorProduct +
           "00010302010109021900010100e0000904000001090000000705810304000c";
}

// The Quarn's descriptors as a device of vendor class: interface 0 carries only an
// interrupt IN endpoint, interface 1 a bulk IN (0x81) and the bulk OUT (0x02) endpoint
// that takes the update, so a host that picks the first interface or the first
// endpoint is caught. Its manufacturer and product are strings 1 and 2.
std::string DeviceDescriptors(std::uint16_t vendor, std::uint16_t product, std::uint8_t serialIndex)
{
    // Eight hex digits and the terminating null. USB stores 16-bit fields low byte first, so a
    // vendor of 0x1234 is written as 3412.
    char ids[9];
    std::snprintf(ids, sizeof ids, "%02x%02x%02x%02x", vendor & 0xFF, vendor >> 8, product & 0xFF, product >> 8);
    char serial[3];
    std::snprintf(serial, sizeof serial, "%02x", serialIndex);
    return std::string("1201000200000040") + ids + "00010102" + serial + "01" +
           "09023000020100803209040000"
           "01ff0000000705830340000a" +
           "0904010002ff000000"
           "07058102000200"
           "07050202000200";
}

std::string Record(const std::string& syspath, int devnum, const std::string& descriptors)
{
    // The number is padded to three digits as in real usbfs paths, so device 7 becomes
    // bus/usb/001/007. The 12 characters before it are skipped below to reuse those digits as
    // DEVNUM.
    char node[32];
    std::snprintf(node, sizeof node, "bus/usb/001/%03d", devnum);
    // One device in umockdev's text format, where the letter before the colon gives the kind of
    // entry. The doubled backslash puts a literal \n into the attribute value, which umockdev
    // turns into the newline that sysfs files end with.
    return "P: " + syspath + "\n" + "N: " + node + "\n" + "E: SUBSYSTEM=usb\n" + "E: DEVTYPE=usb_device\n" +
           "E: DEVNAME=/dev/" + node + "\n" + "E: BUSNUM=001\n" + "E: DEVNUM=" + std::string(node + 12) + "\n" +
           "A: busnum=1\\n\n" + "A: devnum=" + std::to_string(devnum) + "\\n\n" + "A: bConfigurationValue=1\\n\n" +
           "A: speed=480\\n\n" + "H: descriptors=" + descriptors + "\n";
}

void AddRecord(UMockdevTestbed* testbed, const std::string& record)
{
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed, record.c_str(), &error)) {
        // The message is copied before `g_clear_error` frees the error that owns it.
        const std::string message = error != nullptr ? error->message : "unknown error";
        g_clear_error(&error);
        throw std::runtime_error("umockdev rejected a device description: " + message);
    }
}

template <typename T>
T* Resolved(UMockdevIoctlData* data)
{
    // The pointer leads into `data` itself, so it is valid only while a reference to `data` is
    // held.
    return reinterpret_cast<T*>(data->data);
}

// The value that an ioctl's argument points to, for the ioctls whose argument is a
// pointer to an unsigned int (claim, release, clear halt).
unsigned PointedUnsigned(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* value =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(unsigned), nullptr);
    // An argument that cannot be read gives the largest unsigned value, which is no real interface
    // or endpoint number, instead of a failure.
    if (value == nullptr) return ~0u;
    const unsigned result = *Resolved<unsigned>(value);
    g_object_unref(value);
    return result;
}

std::uint16_t Little16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

constexpr std::uint8_t kStringType = 3;
constexpr std::uint8_t kGetDescriptor = 6;
constexpr std::uint8_t kStandardDeviceIn = 0x80;

}  // namespace

Bytes StringDescriptor(std::u16string_view text)
{
    // The first byte is the total length, two for the header and two for each UTF-16 unit, so "AB"
    // gives 6. It has to fit in one byte, which limits the text to 126 units.
    Bytes descriptor{static_cast<std::uint8_t>(2 + 2 * text.size()), kStringType};
    for (const char16_t unit : text) {
        descriptor.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        descriptor.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return descriptor;
}

Bytes LanguageIds(std::initializer_list<std::uint16_t> languages)
{
    // String descriptor 0 has the same layout as a text, with 16-bit language codes in place of
    // characters. The one language 0x0409 gives the bytes 4, 3, 9, 4.
    return StringDescriptor(std::u16string(languages.begin(), languages.end()));
}

bool UnderUmockdev()
{
    // umockdev redirects file access and ioctls through a preloaded library. Without it the
    // program under test would look at the machine's real devices instead of the testbed.
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "umockdev-preload") != nullptr;
}

UsbTestbed::UsbTestbed() : m_testbed(umockdev_testbed_new())
{
    // The hubs take device numbers 1 and 2. Node names are built from that number, so an emulated
    // device needs a different one.
    AddRecord(m_testbed, Record("/devices/usb1", 1, HubDescriptors("0200")));
    AddRecord(m_testbed, Record("/devices/usb1/1-1", 2, HubDescriptors("0300")));
}

UsbTestbed::~UsbTestbed()
{
    g_object_unref(m_testbed);
}

std::string UsbTestbed::nodeFile(const std::string& devnode) const
{
    // The testbed keeps its files under a root directory of its own, so this is where a device
    // node really lies on disk. The returned string belongs to the caller and must be freed.
    gchar* root = umockdev_testbed_get_root_dir(m_testbed);
    std::string path = std::string(root) + devnode;
    g_free(root);
    return path;
}

EmulatedUsbDevice::EmulatedUsbDevice(UsbTestbed& testbed, const Description& description)
    : m_testbed(testbed), m_description(description), m_handler(umockdev_ioctl_base_new())
{
    // The callbacks receive `this` as a bare pointer, so the object must stay at its address until
    // the destructor disconnects them.
    g_signal_connect(m_handler, "client-connected", G_CALLBACK(&EmulatedUsbDevice::OnConnected), this);
    g_signal_connect(m_handler, "client-vanished", G_CALLBACK(&EmulatedUsbDevice::OnVanished), this);
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(&EmulatedUsbDevice::OnIoctl), this);
    GError* error = nullptr;
    // The handler is attached before the record below makes the device visible, so a host that
    // finds the device can already be answered. On failure the destructor will not run, because
    // the constructor throws, so the handler is released here.
    if (!umockdev_testbed_attach_ioctl(m_testbed.get(), devnode().c_str(), m_handler, &error)) {
        const std::string message = error != nullptr ? error->message : "unknown error";
        g_clear_error(&error);
        g_object_unref(m_handler);
        throw std::runtime_error("umockdev could not serve " + devnode() + ": " + message);
    }
    AddRecord(m_testbed.get(),
              Record("/devices/usb1/1-1/" + portPath(), m_description.devnum,
                     DeviceDescriptors(m_description.vendor, m_description.product, m_description.serialIndex)));
}

EmulatedUsbDevice::~EmulatedUsbDevice()
{
    umockdev_testbed_detach_ioctl(m_testbed.get(), devnode().c_str(), nullptr);
    // Signals may still be on their way on umockdev's thread; they must not reach a
    // destroyed object.
    g_signal_handlers_disconnect_by_data(m_handler, this);
    g_object_unref(m_handler);
    const std::lock_guard lock(m_mutex);
    // Each URB in either list owns one reference, and a URB is in only one of them at a time.
    // Those never reaped or cancelled are released here, as are the clients referenced when they
    // connected.
    for (const ReadyUrb& ready : m_completed) g_object_unref(ready.urb);
    for (const HeldUrb& held : m_held) g_object_unref(held.urb);
    for (UMockdevIoctlClient* client : m_clients) g_object_unref(client);
}

std::string EmulatedUsbDevice::devnode() const
{
    char node[32];
    std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03d", m_description.devnum);
    return node;
}

std::string EmulatedUsbDevice::syspath() const
{
    // umockdev's calls take the path with /sys in front, whereas the record given to the testbed
    // starts at /devices.
    return "/sys/devices/usb1/1-1/" + portPath();
}

std::string EmulatedUsbDevice::portPath() const
{
    // Bus 1, port 1 of the root hub, then the port on the second hub: port 4 gives 1-1.4.
    return "1-1." + std::to_string(m_description.port);
}

void EmulatedUsbDevice::setScript(Script script)
{
    const std::lock_guard lock(m_mutex);
    // Applies from the next bulk transfer on. The index passed to the script does not start again,
    // as it counts all bulk transfers recorded so far.
    m_script = std::move(script);
}

void EmulatedUsbDevice::unplug()
{
    // The remove event is sent while the device still has its sysfs entry, which goes afterwards.
    // Open clients and held URBs are not touched, so what a transfer reports after the unplugging
    // is up to the script.
    umockdev_testbed_uevent(m_testbed.get(), syspath().c_str(), "remove");
    umockdev_testbed_remove_device(m_testbed.get(), syspath().c_str());
}

std::size_t EmulatedUsbDevice::opens() const
{
    // Counts every open since construction and never goes down; `stillOpen` tells how many remain.
    const std::lock_guard lock(m_mutex);
    return m_opens;
}

std::size_t EmulatedUsbDevice::stillOpen(std::chrono::milliseconds patience) const
{
    // A close is noticed on umockdev's thread, some time after the program made it, hence the
    // polling. The lock is released before each sleep so that the handlers can run. The count is
    // taken before the deadline is checked, so a patience of zero still gives one look.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        std::size_t open = 0;
        {
            const std::lock_guard lock(m_mutex);
            for (UMockdevIoctlClient* client : m_clients) open += umockdev_ioctl_client_get_connected(client) ? 1 : 0;
        }
        if (open == 0 || std::chrono::steady_clock::now() >= deadline) return open;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<unsigned> EmulatedUsbDevice::claims() const
{
    // This and the other readers return copies, so a test can go through the result while the
    // handler thread adds more.
    const std::lock_guard lock(m_mutex);
    return m_claims;
}

std::vector<unsigned> EmulatedUsbDevice::releases() const
{
    // Contains explicit releases as well as those recorded when a client closed the node while
    // still holding an interface.
    const std::lock_guard lock(m_mutex);
    return m_releases;
}

std::size_t EmulatedUsbDevice::refusedClaims() const
{
    const std::lock_guard lock(m_mutex);
    return m_refusedClaims;
}

std::vector<unsigned> EmulatedUsbDevice::clearedHalts() const
{
    const std::lock_guard lock(m_mutex);
    return m_clearedHalts;
}

std::vector<EmulatedUsbDevice::Transfer> EmulatedUsbDevice::transfers() const
{
    const std::lock_guard lock(m_mutex);
    return m_transfers;
}

std::vector<EmulatedUsbDevice::ControlRequest> EmulatedUsbDevice::controlRequests() const
{
    const std::lock_guard lock(m_mutex);
    return m_controlRequests;
}

std::vector<Bytes> EmulatedUsbDevice::received() const
{
    std::vector<Bytes> taken;
    for (const Transfer& transfer : transfers()) {
        // Transfers that were refused, stalled or still held have nothing taken and are left out.
        // One cancelled after a partial take appears with just those bytes.
        if (transfer.taken == 0) continue;
        taken.emplace_back(transfer.offered.begin(), transfer.offered.begin() + transfer.taken);
    }
    return taken;
}

void EmulatedUsbDevice::OnConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    auto* device = static_cast<EmulatedUsbDevice*>(self);
    const std::lock_guard lock(device->m_mutex);
    ++device->m_opens;
    // The extra reference keeps the client object alive after it disconnects, so `stillOpen` can
    // still ask whether it is connected.
    device->m_clients.push_back(static_cast<UMockdevIoctlClient*>(g_object_ref(client)));
}

// The node closed (the program ended it, or ended): the kernel releases what it held.
void EmulatedUsbDevice::OnVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    auto* device = static_cast<EmulatedUsbDevice*>(self);
    const std::lock_guard lock(device->m_mutex);
    // `erase` returns the next entry, so the iterator is advanced only when nothing was erased.
    for (auto held = device->m_holders.begin(); held != device->m_holders.end();) {
        if (held->second == client) {
            device->m_releases.push_back(held->first);
            held = device->m_holders.erase(held);
        } else {
            ++held;
        }
    }
}

int EmulatedUsbDevice::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    // TRUE tells umockdev that the ioctl has been dealt with; FALSE leaves it to umockdev's own
    // answer.
    return static_cast<EmulatedUsbDevice*>(self)->handle(client) ? TRUE : FALSE;
}

bool EmulatedUsbDevice::handle(UMockdevIoctlClient* client)
{
    // Each helper that returns true has completed the client exactly once, and one that returns
    // false has not completed it. A new case must keep to this, or the program's ioctl would hang
    // or be answered twice.
    switch (umockdev_ioctl_client_get_request(client)) {
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE: return claimOrRelease(client);
    case USBDEVFS_GETDRIVER: return driverName(client);
    case USBDEVFS_CLEAR_HALT: {
        const unsigned value = PointedUnsigned(client);
        {
            const std::lock_guard lock(m_mutex);
            // Recorded before the completion lets the program go on, so a test that sees the call
            // return also finds the entry.
            m_clearedHalts.push_back(value);
        }
        umockdev_ioctl_client_complete(client, 0, 0);
        return true;
    }
    case USBDEVFS_SUBMITURB: return submit(client);
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY: return reap(client);
    case USBDEVFS_DISCARDURB: return discard(client);
    default: return false;  // umockdev answers ENOTTY, which libusb copes with
    }
}

bool EmulatedUsbDevice::claimOrRelease(UMockdevIoctlClient* client)
{
    const unsigned iface = PointedUnsigned(client);
    const bool claim = umockdev_ioctl_client_get_request(client) == USBDEVFS_CLAIMINTERFACE;
    std::unique_lock lock(m_mutex);
    const auto holder = m_holders.find(iface);
    if (claim) {
        // A kernel driver blocks every claim, and a claim by another client blocks this one. The
        // same client may claim again: this succeeds and is recorded once more, but the holder
        // entry stays as it is.
        if (!m_description.kernelDriver.empty() || (holder != m_holders.end() && holder->second != client)) {
            ++m_refusedClaims;
            lock.unlock();
            umockdev_ioctl_client_complete(client, -1, EBUSY);
            return true;
        }
        if (holder == m_holders.end()) m_holders.emplace(iface, client);
        m_claims.push_back(iface);
    } else {
        // Only the holder's own release frees the interface. A release by another client is still
        // recorded and answered with success.
        if (holder != m_holders.end() && holder->second == client) m_holders.erase(holder);
        m_releases.push_back(iface);
    }
    lock.unlock();
    umockdev_ioctl_client_complete(client, 0, 0);
    return true;
}

// Which driver has the interface: a kernel driver, "usbfs" while a program holds it, or
// none (ENODATA).
bool EmulatedUsbDevice::driverName(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* data =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_getdriver), nullptr);
    if (data == nullptr) return false;
    auto* request = Resolved<usbdevfs_getdriver>(data);
    std::string driver;
    {
        const std::lock_guard lock(m_mutex);
        // The kernel driver is looked at first, and while one is set no claim succeeds, so "usbfs"
        // is reported only for a device without a kernel driver.
        if (!m_description.kernelDriver.empty())
            driver = m_description.kernelDriver;
        else if (m_holders.count(request->interface) != 0)
            driver = "usbfs";
    }
    if (driver.empty()) {
        g_object_unref(data);
        umockdev_ioctl_client_complete(client, -1, ENODATA);
        return true;
    }
    std::snprintf(request->driver, sizeof request->driver, "%s", driver.c_str());
    g_object_unref(data);
    umockdev_ioctl_client_complete(client, 0, 0);
    return true;
}

bool EmulatedUsbDevice::submit(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* urbData =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_urb), nullptr);
    if (urbData == nullptr) return false;
    auto* urb = Resolved<usbdevfs_urb>(urbData);
    // The length field is signed; a negative one is treated as 0 before it is used as a size.
    const auto length = static_cast<std::uint32_t>(std::max(urb->buffer_length, 0));
    UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer), length, nullptr);
    if (buffer == nullptr) {
        g_object_unref(urbData);
        return false;
    }

    // A control transfer too short for its setup packet does not enter here and is refused with
    // EINVAL below. `control` takes over the reference to `urbData`, which is why only the buffer
    // is released.
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL && length >= sizeof(usb_ctrlrequest)) {
        control(client, urbData, buffer);
        g_object_unref(buffer);
        umockdev_ioctl_client_complete(client, 0, 0);
        return true;
    }
    // The top bit of an endpoint address marks the direction to the host, so a clear bit means
    // OUT.
    const bool bulkOut = urb->type == USBDEVFS_URB_TYPE_BULK && (urb->endpoint & 0x80) == 0;
    if (!bulkOut) {
        // Nothing but bulk OUT and control transfers is expected from the updater.
        g_object_unref(buffer);
        g_object_unref(urbData);
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return true;
    }

    std::unique_lock lock(m_mutex);
    Transfer transfer;
    transfer.endpoint = urb->endpoint;
    transfer.offered.assign(buffer->data, buffer->data + length);
    g_object_unref(buffer);
    // The script gets the index this transfer is about to have, counted from 0, and without a
    // script everything is taken. It runs under the lock, so it must not call this object's
    // accessors, which take the same lock.
    const UsbAnswer answer = m_script ? m_script(m_transfers.size(), length) : UsbAnswer::Take();
    transfer.answer = answer.kind;

    switch (answer.kind) {
    // The ioctl itself fails, so there is nothing to reap and the URB is released at once. The
    // transfer is still recorded and counts for the next script index.
    case UsbAnswer::Kind::SubmitFails:
        m_transfers.push_back(std::move(transfer));
        lock.unlock();
        g_object_unref(urbData);
        umockdev_ioctl_client_complete(client, -1, answer.error);
        return true;
    case UsbAnswer::Kind::NoAnswer:
        // The size is read before the transfer is appended, so it is this transfer's own index.
        // `discard` uses it later to fill in how much was taken.
        m_held.push_back({client, urbData, m_transfers.size(), std::min(answer.count, length)});
        m_transfers.push_back(std::move(transfer));
        break;
    case UsbAnswer::Kind::Take:
        // A count above the length is cut to it: with 2048 bytes offered, 512 stays 512 and 4096
        // becomes 2048.
        transfer.taken = std::min(answer.count, length);
        urb->actual_length = static_cast<int>(transfer.taken);
        urb->status = 0;
        m_transfers.push_back(std::move(transfer));
        m_completed.push_back({client, urbData});
        break;
    case UsbAnswer::Kind::Stall:
    case UsbAnswer::Kind::Status:
        urb->actual_length = 0;
        // usbfs reports a URB's outcome as a negative errno, and a halted endpoint as EPIPE.
        urb->status = answer.kind == UsbAnswer::Kind::Stall ? -EPIPE : -answer.error;
        m_transfers.push_back(std::move(transfer));
        m_completed.push_back({client, urbData});
        break;
    }
    lock.unlock();
    // This success says only that the URB was accepted. How the transfer ended is learnt when the
    // client reaps it.
    umockdev_ioctl_client_complete(client, 0, 0);
    return true;
}

// usbfs hands a control transfer over as one buffer: the 8-byte setup packet, then room
// for the data. The answer goes into that room; actual_length counts the data alone.
void EmulatedUsbDevice::control(UMockdevIoctlClient* client, UMockdevIoctlData* urbData, UMockdevIoctlData* buffer)
{
    auto* urb = Resolved<usbdevfs_urb>(urbData);
    const std::uint8_t* setup = buffer->data;
    // Bytes 0 and 1 are single fields, followed by three 16-bit values, low byte first. The bytes
    // 80 06 02 03 09 04 ff 00 ask for a descriptor with value 0x0302, that is type 3 (string) and
    // index 2, language 0x0409 and at most 255 bytes.
    const ControlRequest request{setup[0], setup[1], Little16(setup + 2), Little16(setup + 4), Little16(setup + 6)};
    if (m_description.controlUnanswered) {
        const std::lock_guard lock(m_mutex);
        m_controlRequests.push_back(request);
        // Control requests are not in `m_transfers`, so the held entry carries `kControl` instead
        // of an index, and a later cancel knows there is no transfer to update.
        m_held.push_back({client, urbData, HeldUrb::kControl, 0});
        return;
    }
    const Bytes* answer = nullptr;  // none: the request is stalled
    if (request.requestType == kStandardDeviceIn && request.request == kGetDescriptor &&
        request.value >> 8 == kStringType) {
        const std::uint8_t index = request.value & 0xFF;
        const auto found = m_description.strings.find(index);
        // Index 0 is the language list itself and is answered whatever language is asked for.
        // Other strings need a language that the list contains; otherwise the request stalls like
        // an unknown one.
        if (found != m_description.strings.end() && (index == 0 || hasLanguage(request.index))) answer = &found->second;
    }
    // The answer is limited by what the host asked for and by the buffer behind the setup packet.
    // The subtraction cannot go below zero because `submit` has checked the length.
    const std::size_t room =
        std::min<std::size_t>(request.length, static_cast<std::size_t>(buffer->data_len) - sizeof(usb_ctrlrequest));
    if (answer != nullptr) {
        const std::size_t sent = std::min(room, answer->size());
        std::memcpy(buffer->data + sizeof(usb_ctrlrequest), answer->data(), sent);
        urb->actual_length = static_cast<int>(sent);
        urb->status = 0;
    } else {
        urb->actual_length = 0;
        urb->status = -EPIPE;
    }
    // The lock is needed only for the two lists. `m_description` is read without it, as no method
    // here changes it.
    const std::lock_guard lock(m_mutex);
    m_controlRequests.push_back(request);
    m_completed.push_back({client, urbData});
}

// Whether string descriptor 0 lists `language`.
bool EmulatedUsbDevice::hasLanguage(std::uint16_t language) const
{
    const auto languages = m_description.strings.find(0);
    if (languages == m_description.strings.end()) return false;
    const Bytes& ids = languages->second;
    // The descriptor's first byte states its length, but the search never goes past the bytes that
    // are really there. An empty entry gives 0, and so no language.
    const std::size_t end = std::min<std::size_t>(ids.size(), ids.empty() ? 0 : ids[0]);
    // Skips the two header bytes and ignores an odd byte at the end. For 4, 3, 9, 4 the only step
    // reads 0x0409.
    for (std::size_t at = 2; at + 1 < end; at += 2) {
        if (Little16(&ids[at]) == language) return true;
    }
    return false;
}

bool EmulatedUsbDevice::reap(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* urbData = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        // Takes the oldest finished URB of this client, so one client never reaps another's and
        // each gets its own in the order they finished.
        const auto mine = std::find_if(m_completed.begin(), m_completed.end(),
                                       [client](const ReadyUrb& ready) { return ready.client == client; });
        if (mine != m_completed.end()) {
            urbData = mine->urb;
            // The list's reference passes to `urbData` with this, and each way out below has to
            // release it.
            m_completed.erase(mine);
        }
    }
    if (urbData == nullptr) {
        // Both reap requests get EAGAIN when nothing is ready; the blocking form does not wait
        // here.
        umockdev_ioctl_client_complete(client, -1, EAGAIN);
        return true;
    }
    // The argument points to where the kernel stores the address of the reaped URB.
    UMockdevIoctlData* where =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(void*), nullptr);
    if (where == nullptr) {
        g_object_unref(urbData);
        return false;
    }
    // Stores the URB's address in the client's memory, not the one here, so the program gets back
    // the pointer it submitted.
    umockdev_ioctl_data_set_ptr(where, 0, urbData);
    g_object_unref(where);
    g_object_unref(urbData);
    umockdev_ioctl_client_complete(client, 0, 0);
    return true;
}

bool EmulatedUsbDevice::discard(UMockdevIoctlClient* client)
{
    // The ioctl's argument is itself the URB's address and is not followed, unlike the arguments
    // read by `PointedUnsigned`. It is matched against the client address of each held URB.
    const auto address = *Resolved<gulong>(umockdev_ioctl_client_get_arg(client));
    const std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_held.begin(), m_held.end(),
                                    [client, address](const HeldUrb& held) {
                                        return held.client == client && held.urb->client_addr == address;
                                    });
    // A URB that has already completed is no longer held, so cancelling it gives EINVAL. The
    // client can still reap it with its real result.
    if (found == m_held.end()) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return true;
    }
    // A cancelled URB is still reaped, with the status the kernel gives it and what the
    // device took of it before the cancel.
    Resolved<usbdevfs_urb>(found->urb)->status = -ENOENT;
    Resolved<usbdevfs_urb>(found->urb)->actual_length = static_cast<int>(found->takenBeforeCancel);
    // The recorded transfer gets the same count as the URB, so `received` agrees with what the
    // program is told.
    if (found->transfer != HeldUrb::kControl) m_transfers[found->transfer].taken = found->takenBeforeCancel;
    // The reference moves to the completed list along with the pointer, so nothing is released
    // here. The entry is copied before `erase` ends its life.
    m_completed.push_back({found->client, found->urb});
    m_held.erase(found);
    umockdev_ioctl_client_complete(client, 0, 0);
    return true;
}

WithoutFilePermissionOverride::WithoutFilePermissionOverride()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the capability interface uses two 32-bit halves for each set. Both capabilities
    // changed below have numbers under 32 and so lie in the first half.
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return;
    m_savedEffective = data[0].effective;
    // Root normally passes file permission checks through these two capabilities. Only the
    // effective set loses them; the permitted set keeps them, so that the destructor can raise
    // them again.
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    // capset without a thread id changes the calling thread only.
    m_changed = syscall(SYS_capset, &header, data) == 0;
}

WithoutFilePermissionOverride::~WithoutFilePermissionOverride()
{
    // Nothing is restored unless the change was made. The object must be destroyed on the thread
    // that created it, as the calls act on the calling thread alone.
    if (!m_changed) return;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    // The current sets are read again so that only the lower half of the effective set is put back
    // and the rest is written as it now stands.
    if (syscall(SYS_capget, &header, data) != 0) return;
    data[0].effective = m_savedEffective;
    syscall(SYS_capset, &header, data);
}

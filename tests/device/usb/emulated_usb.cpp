#include "emulated_usb.h"

#include <linux/capability.h>
#include <linux/ioctl.h>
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
    return std::string("12010002090001406b1d") + vendorProduct + "00010302010109021900010100e0000904000001090000000705810304000c";
}

// The Quarn's descriptors as a device of vendor class: interface 0 carries only an
// interrupt IN endpoint, interface 1 a bulk IN (0x81) and the bulk OUT (0x02) endpoint
// that takes the update, so a host that picks the first interface or the first
// endpoint is caught.
std::string DeviceDescriptors(std::uint16_t vendor, std::uint16_t product)
{
    char ids[9];
    std::snprintf(ids, sizeof ids, "%02x%02x%02x%02x", vendor & 0xFF, vendor >> 8, product & 0xFF, product >> 8);
    return std::string("1201000200000040") + ids + "000101020301" +
           "09023000020100803209040000" "01ff0000000705830340000a" +
           "0904010002ff000000" "07058102000200" "07050202000200";
}

std::string Record(const std::string& syspath, int devnum, const std::string& descriptors)
{
    char node[32];
    std::snprintf(node, sizeof node, "bus/usb/001/%03d", devnum);
    return "P: " + syspath + "\n" + "N: " + node + "\n" + "E: SUBSYSTEM=usb\n" + "E: DEVTYPE=usb_device\n" +
           "E: DEVNAME=/dev/" + node + "\n" + "E: BUSNUM=001\n" + "E: DEVNUM=" + std::string(node + 12) + "\n" +
           "A: busnum=1\\n\n" + "A: devnum=" + std::to_string(devnum) + "\\n\n" +
           "A: bConfigurationValue=1\\n\n" + "A: speed=480\\n\n" + "H: descriptors=" + descriptors + "\n";
}

void AddRecord(UMockdevTestbed* testbed, const std::string& record)
{
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed, record.c_str(), &error)) {
        const std::string message = error != nullptr ? error->message : "unknown error";
        g_clear_error(&error);
        throw std::runtime_error("umockdev rejected a device description: " + message);
    }
}

template <typename T>
T* Resolved(UMockdevIoctlData* data)
{
    return reinterpret_cast<T*>(data->data);
}

// The value that an ioctl's argument points to, for the ioctls whose argument is a
// pointer to an unsigned int (claim, release, clear halt).
unsigned PointedUnsigned(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* value = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(unsigned), nullptr);
    if (value == nullptr) return ~0u;
    const unsigned result = *Resolved<unsigned>(value);
    g_object_unref(value);
    return result;
}

}  // namespace

bool UnderUmockdev()
{
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "umockdev-preload") != nullptr;
}

UsbTestbed::UsbTestbed() : testbed_(umockdev_testbed_new())
{
    AddRecord(testbed_, Record("/devices/usb1", 1, HubDescriptors("0200")));
    AddRecord(testbed_, Record("/devices/usb1/1-1", 2, HubDescriptors("0300")));
}

UsbTestbed::~UsbTestbed() { g_object_unref(testbed_); }

std::string UsbTestbed::nodeFile(const std::string& devnode) const
{
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    std::string path = std::string(root) + devnode;
    g_free(root);
    return path;
}

EmulatedUsbDevice::EmulatedUsbDevice(UsbTestbed& testbed, const Description& description)
    : testbed_(testbed), description_(description), handler_(umockdev_ioctl_base_new())
{
    g_signal_connect(handler_, "client-connected", G_CALLBACK(&EmulatedUsbDevice::OnConnected), this);
    g_signal_connect(handler_, "client-vanished", G_CALLBACK(&EmulatedUsbDevice::OnVanished), this);
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&EmulatedUsbDevice::OnIoctl), this);
    GError* error = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed_.get(), devnode().c_str(), handler_, &error)) {
        const std::string message = error != nullptr ? error->message : "unknown error";
        g_clear_error(&error);
        g_object_unref(handler_);
        throw std::runtime_error("umockdev could not serve " + devnode() + ": " + message);
    }
    AddRecord(testbed_.get(), Record("/devices/usb1/1-1/" + portPath(), description_.devnum,
                                     DeviceDescriptors(description_.vendor, description_.product)));
}

EmulatedUsbDevice::~EmulatedUsbDevice()
{
    umockdev_testbed_detach_ioctl(testbed_.get(), devnode().c_str(), nullptr);
    // Signals may still be on their way on umockdev's thread; they must not reach a
    // destroyed object.
    g_signal_handlers_disconnect_by_data(handler_, this);
    g_object_unref(handler_);
    const std::lock_guard lock(mutex_);
    for (UMockdevIoctlData* urb : completed_) g_object_unref(urb);
    for (const HeldUrb& held : held_) g_object_unref(held.urb);
    for (UMockdevIoctlClient* client : clients_) g_object_unref(client);
}

std::string EmulatedUsbDevice::devnode() const
{
    char node[32];
    std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03d", description_.devnum);
    return node;
}

std::string EmulatedUsbDevice::portPath() const { return "1-1." + std::to_string(description_.port); }

void EmulatedUsbDevice::setScript(Script script)
{
    const std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

std::size_t EmulatedUsbDevice::opens() const
{
    const std::lock_guard lock(mutex_);
    return opens_;
}

std::size_t EmulatedUsbDevice::stillOpen(std::chrono::milliseconds patience) const
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        std::size_t open = 0;
        {
            const std::lock_guard lock(mutex_);
            for (UMockdevIoctlClient* client : clients_) open += umockdev_ioctl_client_get_connected(client) ? 1 : 0;
        }
        if (open == 0 || std::chrono::steady_clock::now() >= deadline) return open;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<unsigned> EmulatedUsbDevice::claims() const
{
    const std::lock_guard lock(mutex_);
    return claims_;
}

std::vector<unsigned> EmulatedUsbDevice::releases() const
{
    const std::lock_guard lock(mutex_);
    return releases_;
}

std::size_t EmulatedUsbDevice::refusedClaims() const
{
    const std::lock_guard lock(mutex_);
    return refusedClaims_;
}

std::vector<unsigned> EmulatedUsbDevice::clearedHalts() const
{
    const std::lock_guard lock(mutex_);
    return clearedHalts_;
}

std::vector<EmulatedUsbDevice::Transfer> EmulatedUsbDevice::transfers() const
{
    const std::lock_guard lock(mutex_);
    return transfers_;
}

std::vector<Bytes> EmulatedUsbDevice::received() const
{
    std::vector<Bytes> taken;
    for (const Transfer& transfer : transfers()) {
        if (transfer.taken == 0) continue;
        taken.emplace_back(transfer.offered.begin(), transfer.offered.begin() + transfer.taken);
    }
    return taken;
}

void EmulatedUsbDevice::OnConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    auto* device = static_cast<EmulatedUsbDevice*>(self);
    const std::lock_guard lock(device->mutex_);
    ++device->opens_;
    device->clients_.push_back(static_cast<UMockdevIoctlClient*>(g_object_ref(client)));
}

// The node closed (the program ended it, or ended): the kernel releases what it held.
void EmulatedUsbDevice::OnVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    auto* device = static_cast<EmulatedUsbDevice*>(self);
    const std::lock_guard lock(device->mutex_);
    for (auto held = device->holders_.begin(); held != device->holders_.end();) {
        if (held->second == client) {
            device->releases_.push_back(held->first);
            held = device->holders_.erase(held);
        } else {
            ++held;
        }
    }
}

int EmulatedUsbDevice::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    return static_cast<EmulatedUsbDevice*>(self)->handle(client) ? TRUE : FALSE;
}

bool EmulatedUsbDevice::handle(UMockdevIoctlClient* client)
{
    switch (umockdev_ioctl_client_get_request(client)) {
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE: return claimOrRelease(client);
    case USBDEVFS_GETDRIVER: return driverName(client);
    case USBDEVFS_CLEAR_HALT: {
        const unsigned value = PointedUnsigned(client);
        {
            const std::lock_guard lock(mutex_);
            clearedHalts_.push_back(value);
        }
        umockdev_ioctl_client_complete(client, 0, 0);
        return true;
    }
    case USBDEVFS_SUBMITURB: return submit(client);
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY: return reap(client);
    case USBDEVFS_DISCARDURB: return discard(client);
    default:
        return false;  // umockdev answers ENOTTY, which libusb copes with
    }
}

bool EmulatedUsbDevice::claimOrRelease(UMockdevIoctlClient* client)
{
    const unsigned iface = PointedUnsigned(client);
    const bool claim = umockdev_ioctl_client_get_request(client) == USBDEVFS_CLAIMINTERFACE;
    std::unique_lock lock(mutex_);
    const auto holder = holders_.find(iface);
    if (claim) {
        if (!description_.kernelDriver.empty() || (holder != holders_.end() && holder->second != client)) {
            ++refusedClaims_;
            lock.unlock();
            umockdev_ioctl_client_complete(client, -1, EBUSY);
            return true;
        }
        if (holder == holders_.end()) holders_.emplace(iface, client);
        claims_.push_back(iface);
    } else {
        if (holder != holders_.end() && holder->second == client) holders_.erase(holder);
        releases_.push_back(iface);
    }
    lock.unlock();
    umockdev_ioctl_client_complete(client, 0, 0);
    return true;
}

// Which driver has the interface: a kernel driver, "usbfs" while a program holds it, or
// none (ENODATA).
bool EmulatedUsbDevice::driverName(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0,
                                                          sizeof(usbdevfs_getdriver), nullptr);
    if (data == nullptr) return false;
    auto* request = Resolved<usbdevfs_getdriver>(data);
    std::string driver;
    {
        const std::lock_guard lock(mutex_);
        if (!description_.kernelDriver.empty()) driver = description_.kernelDriver;
        else if (holders_.count(request->interface) != 0) driver = "usbfs";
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
    const auto length = static_cast<std::uint32_t>(std::max(urb->buffer_length, 0));
    UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer), length, nullptr);
    if (buffer == nullptr) {
        g_object_unref(urbData);
        return false;
    }

    const bool bulkOut = urb->type == USBDEVFS_URB_TYPE_BULK && (urb->endpoint & 0x80) == 0;
    if (!bulkOut) {
        // Nothing but bulk OUT transfers is expected from the updater.
        g_object_unref(buffer);
        g_object_unref(urbData);
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return true;
    }

    std::unique_lock lock(mutex_);
    Transfer transfer;
    transfer.endpoint = urb->endpoint;
    transfer.offered.assign(buffer->data, buffer->data + length);
    g_object_unref(buffer);
    const UsbAnswer answer = script_ ? script_(transfers_.size(), length) : UsbAnswer::Take();
    transfer.answer = answer.kind;

    switch (answer.kind) {
    case UsbAnswer::Kind::SubmitFails:
        transfers_.push_back(std::move(transfer));
        lock.unlock();
        g_object_unref(urbData);
        umockdev_ioctl_client_complete(client, -1, answer.error);
        return true;
    case UsbAnswer::Kind::NoAnswer:
        held_.push_back({urbData, transfers_.size(), std::min(answer.count, length)});
        transfers_.push_back(std::move(transfer));
        break;
    case UsbAnswer::Kind::Take:
        transfer.taken = std::min(answer.count, length);
        urb->actual_length = static_cast<int>(transfer.taken);
        urb->status = 0;
        transfers_.push_back(std::move(transfer));
        completed_.push_back(urbData);
        break;
    case UsbAnswer::Kind::Stall:
    case UsbAnswer::Kind::Status:
        urb->actual_length = 0;
        urb->status = answer.kind == UsbAnswer::Kind::Stall ? -EPIPE : -answer.error;
        transfers_.push_back(std::move(transfer));
        completed_.push_back(urbData);
        break;
    }
    lock.unlock();
    umockdev_ioctl_client_complete(client, 0, 0);
    return true;
}

bool EmulatedUsbDevice::reap(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* urbData = nullptr;
    {
        const std::lock_guard lock(mutex_);
        if (!completed_.empty()) {
            urbData = completed_.front();
            completed_.erase(completed_.begin());
        }
    }
    if (urbData == nullptr) {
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
    umockdev_ioctl_data_set_ptr(where, 0, urbData);
    g_object_unref(where);
    g_object_unref(urbData);
    umockdev_ioctl_client_complete(client, 0, 0);
    return true;
}

bool EmulatedUsbDevice::discard(UMockdevIoctlClient* client)
{
    const auto address = *Resolved<gulong>(umockdev_ioctl_client_get_arg(client));
    const std::lock_guard lock(mutex_);
    const auto found = std::find_if(held_.begin(), held_.end(),
                                    [address](const HeldUrb& held) { return held.urb->client_addr == address; });
    if (found == held_.end()) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return true;
    }
    // A cancelled URB is still reaped, with the status the kernel gives it and what the
    // device took of it before the cancel.
    Resolved<usbdevfs_urb>(found->urb)->status = -ENOENT;
    Resolved<usbdevfs_urb>(found->urb)->actual_length = static_cast<int>(found->takenBeforeCancel);
    transfers_[found->transfer].taken = found->takenBeforeCancel;
    completed_.push_back(found->urb);
    held_.erase(found);
    umockdev_ioctl_client_complete(client, 0, 0);
    return true;
}

WithoutFilePermissionOverride::WithoutFilePermissionOverride()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return;
    savedEffective_ = data[0].effective;
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    // capset without a thread id changes the calling thread only.
    changed_ = syscall(SYS_capset, &header, data) == 0;
}

WithoutFilePermissionOverride::~WithoutFilePermissionOverride()
{
    if (!changed_) return;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return;
    data[0].effective = savedEffective_;
    syscall(SYS_capset, &header, data);
}


#include "device/device_bus_libusb.h"

#include <libusb.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>
#include <string_view>
#include <thread>
#include <tuple>

#include "core/shown_text.h"
#include "core/texts.h"
#include "core/utf8_text.h"

namespace {

// USB allows at most seven tiers, so a device sits behind at most seven ports.
constexpr int kMaxPortDepth = 8;

struct PortPath {
    std::uint8_t bus = 0;
    std::vector<std::uint8_t> ports;
    friend bool operator<(const PortPath& a, const PortPath& b)
    {
        return std::tie(a.bus, a.ports) < std::tie(b.bus, b.ports);
    }
};

// Where the device is plugged in; nullopt for a root hub or when libusb cannot tell.
std::optional<PortPath> PortPathOf(libusb_device* device)
{
    std::uint8_t ports[kMaxPortDepth];
    const int depth = libusb_get_port_numbers(device, ports, kMaxPortDepth);
    if (depth <= 0) return std::nullopt;
    return PortPath{libusb_get_bus_number(device), std::vector<std::uint8_t>(ports, ports + depth)};
}

std::string PathText(const PortPath& where)
{
    std::string path = UsbDeviceBus::kPathPrefix + std::to_string(where.bus) + "-";
    for (std::size_t i = 0; i < where.ports.size(); ++i) {
        if (i > 0) path += '.';
        path += std::to_string(where.ports[i]);
    }
    return path;
}

struct BulkOut {
    int interfaceNumber = -1;
    std::uint8_t endpoint = 0;
};

// The first interface of the active configuration with a bulk OUT endpoint, and that
// endpoint. The descriptors come from what the kernel has cached: no transfer is made.
std::optional<BulkOut> FindBulkOut(libusb_device* device)
{
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS) return std::nullopt;
    std::optional<BulkOut> found;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        const libusb_interface& iface = config->interface[i];
        if (iface.num_altsetting < 1) continue;
        const libusb_interface_descriptor& setting = iface.altsetting[0];
        for (int e = 0; e < setting.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
            const bool bulk = (endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK;
            const bool out = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_OUT;
            if (bulk && out) {
                found = BulkOut{setting.bInterfaceNumber, endpoint.bEndpointAddress};
                break;
            }
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

// A string descriptor is asked for with room for 255 bytes, the most its one-byte length
// can claim: some devices fail a request for more.
constexpr int kStringRequestLength = 255;

// String descriptor `index` in `language` as UTF-16 code units, or nullopt when the device
// refused it or what came back is no whole string descriptor: not of the string type, of
// an odd length, or cut short of the length it claims. A descriptor is never guessed at.
std::optional<std::u16string> StringDescriptor(libusb_device_handle* handle, std::uint8_t index, std::uint16_t language)
{
    unsigned char descriptor[kStringRequestLength] = {};
    const int got = libusb_get_string_descriptor(handle, index, language, descriptor, sizeof descriptor);
    if (got < 2 || descriptor[1] != LIBUSB_DT_STRING) return std::nullopt;
    const int length = descriptor[0];
    if (length < 2 || length > got || length % 2 != 0) return std::nullopt;
    std::u16string units;
    for (int at = 2; at < length; at += 2) units += static_cast<char16_t>(descriptor[at] | descriptor[at + 1] << 8);
    return units;
}

// Unicode's white space: a serial with any of it is no single word on a command line,
// or reads as two where it is shown.
bool IsWhiteSpace(std::uint32_t code)
{
    return code == 0x20 || (code >= 0x09 && code <= 0x0D) || code == 0x85 || code == 0xA0 || code == 0x1680 ||
           (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 || code == 0x202F || code == 0x205F ||
           code == 0x3000;
}

// The serial as the device spells it, in UTF-8, when it can name the Quarn: one word that
// is shown as itself (see core/shown_text.h), so that what --list shows is what --device
// takes. Anything else (no serial, a refused or malformed descriptor, an empty string,
// white space, a control or bidirectional character, a lone surrogate) is no serial:
// the Quarn is still listed by its id.
std::string SerialOf(libusb_device_handle* handle, std::uint8_t index)
{
    if (index == 0) return {};
    // String 0 lists the languages the device has its strings in; the serial is read in the first.
    const std::optional<std::u16string> languages = StringDescriptor(handle, 0, 0);
    if (!languages || languages->empty()) return {};
    const std::optional<std::u16string> units = StringDescriptor(handle, index, (*languages)[0]);
    if (!units) return {};
    // Every white space character is one code unit (none lies beyond the first plane).
    if (std::any_of(units->begin(), units->end(), IsWhiteSpace)) return {};
    const std::optional<std::string> serial = Utf8FromUtf16(*units);
    if (!serial || ShownText(*serial) != *serial) return {};
    return *serial;
}

// Errors that mean the device is no longer there: unplugged, or reset away.
bool MeansGone(int error)
{
    return error == LIBUSB_ERROR_NO_DEVICE || error == LIBUSB_ERROR_NOT_FOUND;
}

}  // namespace

UsbDeviceBus::UsbDeviceBus(UsbIdTable table, std::chrono::milliseconds writeStall,
                           std::chrono::milliseconds transferTimeout)
    : m_table(std::move(table)), m_writeStall(std::max(writeStall, std::chrono::milliseconds(1))),
      m_transferTimeout(std::max(transferTimeout, std::chrono::milliseconds(1)))
{}

UsbDeviceBus::~UsbDeviceBus()
{
    const std::lock_guard lock(m_mutex);
    for (auto& [id, device] : m_open) {
        libusb_release_interface(device.handle, device.interfaceNumber);
        libusb_close(device.handle);
    }
    m_open.clear();
    if (m_context != nullptr) libusb_exit(m_context);
}

libusb_context* UsbDeviceBus::context()
{
    // Without usbfs (a container, a machine without USB) there is nothing to find yet;
    // trying again on each listing picks the bus up once it is there.
    if (m_context == nullptr && libusb_init(&m_context) != LIBUSB_SUCCESS) m_context = nullptr;
    return m_context;
}

void UsbDeviceBus::release(std::vector<ListedDevice>& devices)
{
    for (ListedDevice& listed : devices) libusb_unref_device(listed.device);
    devices.clear();
}

// One enumeration of the bus: the devices whose identifiers are in the table, each with
// a reference held, in the order of where they are plugged in (the search order).
std::vector<UsbDeviceBus::ListedDevice> UsbDeviceBus::identifiedDevices()
{
    std::vector<std::pair<PortPath, libusb_device*>> found;
    libusb_context* ctx = context();
    if (ctx == nullptr || m_table.ids.empty()) return {};
    libusb_device** all = nullptr;
    const ssize_t count = libusb_get_device_list(ctx, &all);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(all[i], &descriptor) != LIBUSB_SUCCESS) continue;
        if (!m_table.contains(UsbId{descriptor.idVendor, descriptor.idProduct})) continue;
        std::optional<PortPath> where = PortPathOf(all[i]);
        if (!where) continue;
        found.emplace_back(std::move(*where), libusb_ref_device(all[i]));
    }
    if (count >= 0) libusb_free_device_list(all, 1);

    // The bus's own order changes as devices come and go; index order must not.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ListedDevice> devices;
    devices.reserve(found.size());
    for (auto& [where, device] : found) devices.push_back(ListedDevice{device, PathText(where)});
    return devices;
}

std::string UsbDeviceBus::serialOf(libusb_device* device, libusb_device_handle* handle, const std::string& id)
{
    const std::pair<std::string, int> key{id, libusb_get_device_address(device)};
    if (const auto known = m_serials.find(key); known != m_serials.end()) return known->second;
    // Whatever the read gives is kept, a failure too: a device that stalls or does not
    // answer would otherwise cost every search (the window's, once a second) its transfers.
    libusb_device_descriptor descriptor{};
    const std::string serial = libusb_get_device_descriptor(device, &descriptor) == LIBUSB_SUCCESS
                                   ? SerialOf(handle, descriptor.iSerialNumber)
                                   : std::string();
    m_serials[key] = serial;
    return serial;
}

std::vector<PresentQuarn> UsbDeviceBus::presentQuarns(std::size_t most)
{
    const std::lock_guard lock(m_mutex);
    m_accessProblem = {};
    std::vector<PresentQuarn> quarns;
    if (context() == nullptr) return quarns;
    std::vector<ListedDevice> devices = identifiedDevices();
    for (const ListedDevice& listed : devices) {
        if (quarns.size() >= most) break;
        // A Quarn that this user may not open is not attached for this program; the
        // window says why (accessProblem). Opening takes no claim: a Quarn that another
        // program is writing still counts as attached, and the check never makes that
        // program's claim fail.
        libusb_device_handle* handle = nullptr;
        const int opened = FindBulkOut(listed.device) ? libusb_open(listed.device, &handle) : LIBUSB_ERROR_NOT_FOUND;
        if (opened == LIBUSB_ERROR_ACCESS) m_accessProblem = texts::kNoAccessToDevice;
        if (opened != LIBUSB_SUCCESS) continue;
        char node[32];
        std::snprintf(node, sizeof node, "/dev/bus/usb/%03u/%03u", libusb_get_bus_number(listed.device),
                      libusb_get_device_address(listed.device));
        quarns.push_back({DevicePath(listed.id), node, serialOf(listed.device, handle, listed.id)});
        libusb_close(handle);
    }
    release(devices);
    if (!quarns.empty()) m_accessProblem = {};
    return quarns;
}

DeviceHandle UsbDeviceBus::open(const DevicePath& quarn)
{
    if (!quarn.text().starts_with(kPathPrefix)) return kInvalidHandle;

    const std::lock_guard lock(m_mutex);
    m_heldByAnotherProgram = false;
    if (context() == nullptr) return kInvalidHandle;
    // Only a device found in the table is ever opened: the id is looked up among the
    // identified devices, never opened by itself.
    libusb_device* device = nullptr;
    std::vector<ListedDevice> devices = identifiedDevices();
    for (const ListedDevice& listed : devices) {
        if (listed.id == quarn.text()) device = libusb_ref_device(listed.device);
    }
    release(devices);
    if (device == nullptr) return kInvalidHandle;

    const std::optional<BulkOut> bulkOut = FindBulkOut(device);
    libusb_device_handle* handle = nullptr;
    const int opened = bulkOut ? libusb_open(device, &handle) : LIBUSB_ERROR_NOT_FOUND;
    libusb_unref_device(device);
    if (opened == LIBUSB_ERROR_ACCESS) {
        m_accessProblem = texts::kNoAccessToDevice;
        return kInvalidHandle;
    }
    if (opened != LIBUSB_SUCCESS) return kInvalidHandle;

    // The claim lasts from the open to the close: it is the lock that keeps a second
    // program from writing the Quarn.
    const int claimed = libusb_claim_interface(handle, bulkOut->interfaceNumber);
    if (claimed != LIBUSB_SUCCESS) {
        // The kernel refuses a claim while another program holds the interface; a kernel
        // driver bound to it is refused the same way, but is no updater.
        m_heldByAnotherProgram =
            claimed == LIBUSB_ERROR_BUSY && libusb_kernel_driver_active(handle, bulkOut->interfaceNumber) != 1;
        libusb_close(handle);
        return kInvalidHandle;
    }
    m_accessProblem = {};
    const DeviceHandle id = m_nextHandle++;
    m_open.emplace(id, OpenDevice{handle, bulkOut->interfaceNumber, bulkOut->endpoint});
    return id;
}

WriteOutcome UsbDeviceBus::write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length)
{
    OpenDevice device;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_open.find(handle);
        // A handle that is not open can never take a write.
        if (found == m_open.end()) return {WriteStatus::Gone, 0};
        device = found->second;
    }
    if (length > static_cast<std::uint32_t>(INT_MAX) || (data == nullptr && length > 0)) {
        return {WriteStatus::Failed, 0};
    }

    // A transfer that times out having moved nothing leaves the device as it was: it is
    // busy (erasing flash, say) and the same block is submitted again. Only a device
    // that has taken nothing for the write stall time in a row has stopped answering.
    const auto deadline = std::chrono::steady_clock::now() + m_writeStall;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const auto timeout = std::clamp(left, std::chrono::milliseconds(1), m_transferTimeout);
        int transferred = 0;
        // libusb takes a mutable buffer for both directions; an OUT transfer only reads it.
        const int result =
            libusb_bulk_transfer(device.handle, device.endpoint, const_cast<std::uint8_t*>(data),
                                 static_cast<int>(length), &transferred, static_cast<unsigned>(timeout.count()));
        const auto count = static_cast<std::uint32_t>(std::clamp(transferred, 0, static_cast<int>(length)));

        if (result == LIBUSB_ERROR_PIPE) {
            // The device halted the endpoint; it takes nothing more until the halt is cleared.
            if (MeansGone(libusb_clear_halt(device.handle, device.endpoint))) return {WriteStatus::Gone, 0};
        }
        if (result == LIBUSB_SUCCESS) return {WriteStatus::Written, count};
        if (MeansGone(result)) return {WriteStatus::Gone, 0};
        // Part of the block reached the device before the error: sending the block again
        // would put those bytes in twice, so the count that went through is reported.
        if (count > 0) return {WriteStatus::Written, count};
        if (result != LIBUSB_ERROR_TIMEOUT) return {WriteStatus::Failed, 0};
        if (std::chrono::steady_clock::now() >= deadline) return {WriteStatus::Stalled, 0};
    }
}

void UsbDeviceBus::close(DeviceHandle handle)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_open.find(handle);
    if (found == m_open.end()) return;
    libusb_release_interface(found->second.handle, found->second.interfaceNumber);
    libusb_close(found->second.handle);
    m_open.erase(found);
}

void UsbDeviceBus::sleep(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

texts::Message UsbDeviceBus::accessProblem() const
{
    // A UsbIds setting that cannot be read is, like a missing udev rule, something the
    // user can fix, and is shown where the window would otherwise just keep waiting.
    if (!m_table.error.empty()) return m_table.error;
    const std::lock_guard lock(m_mutex);
    return m_accessProblem;
}

bool UsbDeviceBus::heldByAnotherProgram() const
{
    const std::lock_guard lock(m_mutex);
    return m_heldByAnotherProgram;
}

#include "ffs_descriptors.h"

#include <endian.h>
#include <linux/usb/ch9.h>
#include <linux/usb/functionfs.h>

#include <cstring>

namespace {

struct Endpoint {
    std::uint8_t address;
    std::uint8_t attributes;
    std::uint16_t fullSpeedPacket;
    std::uint16_t highSpeedPacket;
    std::uint8_t interval;
};

constexpr Endpoint kBulkOut{1 | USB_DIR_OUT, USB_ENDPOINT_XFER_BULK, 64, 512, 0};
constexpr Endpoint kBulkIn{2 | USB_DIR_IN, USB_ENDPOINT_XFER_BULK, 64, 512, 0};
// An interrupt endpoint is polled: every frame at full speed, every 8 microframes at high.
constexpr Endpoint kInterruptOut{1 | USB_DIR_OUT, USB_ENDPOINT_XFER_INT, 64, 64, 1};

std::vector<Endpoint> EndpointsOf(EndpointLayout layout)
{
    switch (layout) {
    case EndpointLayout::BulkOutThenIn: return {kBulkOut, kBulkIn};
    case EndpointLayout::BulkInThenOut: return {kBulkIn, kBulkOut};
    case EndpointLayout::BulkInAndInterruptOut: return {kBulkIn, kInterruptOut};
    }
    return {};
}

template <typename T>
void Append(std::vector<std::uint8_t>& bytes, const T& value)
{
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof value);
}

void AppendSpeed(std::vector<std::uint8_t>& bytes, const std::vector<Endpoint>& endpoints, bool highSpeed)
{
    usb_interface_descriptor setting{};
    setting.bLength = USB_DT_INTERFACE_SIZE;
    setting.bDescriptorType = USB_DT_INTERFACE;
    setting.bNumEndpoints = static_cast<std::uint8_t>(endpoints.size());
    setting.bInterfaceClass = USB_CLASS_VENDOR_SPEC;
    setting.iInterface = 1;
    Append(bytes, setting);
    for (const Endpoint& endpoint : endpoints) {
        usb_endpoint_descriptor_no_audio descriptor{};
        descriptor.bLength = USB_DT_ENDPOINT_SIZE;
        descriptor.bDescriptorType = USB_DT_ENDPOINT;
        descriptor.bEndpointAddress = endpoint.address;
        descriptor.bmAttributes = endpoint.attributes;
        descriptor.wMaxPacketSize = htole16(highSpeed ? endpoint.highSpeedPacket : endpoint.fullSpeedPacket);
        descriptor.bInterval = endpoint.attributes == USB_ENDPOINT_XFER_INT ? (highSpeed ? 4 : 1) : 0;
        Append(bytes, descriptor);
    }
}

}  // namespace

std::vector<std::uint8_t> FunctionDescriptors(EndpointLayout layout)
{
    const std::vector<Endpoint> endpoints = EndpointsOf(layout);
    const auto count = static_cast<std::uint32_t>(1 + endpoints.size());
    std::vector<std::uint8_t> bytes;
    usb_functionfs_descs_head_v2 head{};
    head.magic = htole32(FUNCTIONFS_DESCRIPTORS_MAGIC_V2);
    head.flags = htole32(FUNCTIONFS_HAS_FS_DESC | FUNCTIONFS_HAS_HS_DESC);
    Append(bytes, head);
    Append(bytes, htole32(count));  // full-speed descriptors
    Append(bytes, htole32(count));  // high-speed descriptors
    AppendSpeed(bytes, endpoints, false);
    AppendSpeed(bytes, endpoints, true);
    const std::uint32_t length = htole32(static_cast<std::uint32_t>(bytes.size()));
    std::memcpy(bytes.data() + offsetof(usb_functionfs_descs_head_v2, length), &length, sizeof length);
    return bytes;
}

std::vector<std::uint8_t> FunctionStrings()
{
    static constexpr char kInterfaceName[] = "Quarn D/L";
    std::vector<std::uint8_t> bytes;
    usb_functionfs_strings_head head{};
    head.magic = htole32(FUNCTIONFS_STRINGS_MAGIC);
    head.str_count = htole32(1);
    head.lang_count = htole32(1);
    Append(bytes, head);
    Append(bytes, htole16(0x0409));  // English (United States)
    bytes.insert(bytes.end(), kInterfaceName, kInterfaceName + sizeof kInterfaceName);
    const std::uint32_t length = htole32(static_cast<std::uint32_t>(bytes.size()));
    std::memcpy(bytes.data() + offsetof(usb_functionfs_strings_head, length), &length, sizeof length);
    return bytes;
}

std::string OutEndpointFile(EndpointLayout layout)
{
    const std::vector<Endpoint> endpoints = EndpointsOf(layout);
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        if ((endpoints[i].address & USB_DIR_IN) == 0) return "ep" + std::to_string(i + 1);
    }
    return {};
}

#include "fake_device_bus.h"

#include <algorithm>

std::vector<PresentQuarn> FakeDeviceBus::presentQuarns(std::size_t most)
{
    ++listings;
    std::vector<PresentQuarn> present;
    for (const FakeQuarn& quarn : quarns) {
        if (present.size() >= most) break;
        if (quarn.answers) present.push_back({DevicePath(quarn.id), "where " + quarn.id, quarn.serial});
    }
    return present;
}

DeviceHandle FakeDeviceBus::open(const DevicePath& quarn)
{
    opened.push_back(quarn.text());
    if (onOpen) onOpen();
    if (heldElsewhere) return kInvalidHandle;
    for (const FakeQuarn& entry : quarns) {
        if (entry.id != quarn.text()) continue;
        if (!entry.answers || !entry.opens) return kInvalidHandle;
        const DeviceHandle handle = m_nextHandle++;
        openHandles.insert(handle);
        lastHandle = handle;
        return handle;
    }
    return kInvalidHandle;
}

WriteOutcome FakeDeviceBus::write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length)
{
    if (openHandles.count(handle) == 0) misuse.push_back("wrote to a handle that is not open");
    if (length == 0) misuse.push_back("zero-length write");
    writes.push_back({handle, std::vector<std::uint8_t>(data, data + length)});

    const WriteOutcome outcome =
        respond ? respond({m_takenWrites, m_attemptsAtBlock, length}) : WriteOutcome{WriteStatus::Written, length};
    if (outcome.status == WriteStatus::Written) {
        ++m_takenWrites;
        m_attemptsAtBlock = 0;
        m_takenLengths.push_back(outcome.count);
        received.insert(received.end(), data, data + std::min(outcome.count, length));
    } else {
        ++m_attemptsAtBlock;
    }
    return outcome;
}

void FakeDeviceBus::close(DeviceHandle handle)
{
    if (openHandles.erase(handle) == 0) misuse.push_back("closed a handle that is not open");
}

void FakeDeviceBus::sleep(unsigned milliseconds)
{
    sleeps.push_back(milliseconds);
}

std::vector<std::uint32_t> FakeDeviceBus::takenLengths() const
{
    return m_takenLengths;
}

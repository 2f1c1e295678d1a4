#include "fake_device_bus.h"

#include "device/locator.h"

InterfaceList FakeDeviceBus::listPresentInterfaces(const InterfaceClassGuid& cls)
{
    if (cls != DeviceInterfaceGuid) misuse.push_back("listed another interface class");
    if (!listAvailable) return kInvalidList;
    const InterfaceList list = m_nextList++;
    liveLists.insert(list);
    ++listsMade;
    return list;
}

bool FakeDeviceBus::checkList(InterfaceList list, const char* call)
{
    if (liveLists.count(list) != 0) return true;
    misuse.push_back(std::string(call) + " on a list that is not live");
    return false;
}

EnumerateResult FakeDeviceBus::enumerateInterface(InterfaceList list, std::size_t index)
{
    enumerated.push_back(index);
    // A list that is not live ends the enumeration, so that a fault cannot hang the test.
    if (!checkList(list, "enumerateInterface") || index >= interfaces.size()) {
        return EnumerateResult::NoMoreItems;
    }
    return interfaces[index].enumeration;
}

std::optional<std::string> FakeDeviceBus::interfacePath(InterfaceList list, std::size_t index)
{
    if (!checkList(list, "interfacePath") || index >= interfaces.size()) return std::nullopt;
    if (interfaces[index].enumeration != EnumerateResult::Found) {
        misuse.push_back("path asked for an index that did not enumerate");
    }
    if (!interfaces[index].detailAvailable) return std::nullopt;
    return interfaces[index].path;
}

void FakeDeviceBus::destroyList(InterfaceList list)
{
    if (liveLists.erase(list) == 0) misuse.push_back("destroyed a list that is not live");
}

DeviceHandle FakeDeviceBus::open(const char* path)
{
    opened.emplace_back(path);
    const std::string asked = path;
    for (const FakeInterface& entry : interfaces) {
        const bool isInterface = asked == entry.path;
        const bool isPipe = asked == entry.path + "\\" + kPipeName;
        if (!isInterface && !isPipe) continue;
        if (!(isPipe ? entry.pipeOpens : entry.opens)) return kInvalidHandle;
        const DeviceHandle handle = m_nextHandle++;
        openHandles.insert(handle);
        m_isPipe[handle] = isPipe;
        if (isPipe) lastPipeHandle = handle;
        return handle;
    }
    return kInvalidHandle;
}

WriteOutcome FakeDeviceBus::write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length)
{
    if (openHandles.count(handle) == 0)
        misuse.push_back("wrote to a handle that is not open");
    else if (!m_isPipe[handle])
        misuse.push_back("wrote to an interface handle");
    if (length == 0) misuse.push_back("zero-length write");
    writes.push_back({handle, std::vector<std::uint8_t>(data, data + length)});

    const WriteOutcome outcome =
        respond ? respond({m_takenWrites, m_attemptsAtBlock, length}) : WriteOutcome{WriteStatus::Written, length};
    if (outcome.status == WriteStatus::Written) {
        ++m_takenWrites;
        m_attemptsAtBlock = 0;
        m_takenLengths.push_back(outcome.count);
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

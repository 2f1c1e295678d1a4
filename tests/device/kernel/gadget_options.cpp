#include "gadget_options.h"

#include <charconv>

namespace {

template <typename Number>
bool ParseNumber(const std::string& text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

std::optional<EndpointLayout> ParseLayout(const std::string& text)
{
    if (text == "out,in") return EndpointLayout::BulkOutThenIn;
    if (text == "in,out") return EndpointLayout::BulkInThenOut;
    if (text == "in,interrupt-out") return EndpointLayout::BulkInAndInterruptOut;
    return std::nullopt;
}

}  // namespace

std::string GadgetUsage()
{
    return "Usage: quarn-kernel-gadget --ffs DIR --record FILE [OPTION]...\n"
           "Presents a Quarn through the FunctionFS instance mounted at DIR and appends every\n"
           "byte its OUT endpoint receives to FILE, reading one packet at a time. Prints a line\n"
           "for each thing it does (\"ready\" once the gadget may be bound to its UDC).\n"
           "\n"
           "  --packet N           bytes read at a time: the endpoint's packet size (512 at\n"
           "                       high speed, 64 at full speed)\n"
           "  --endpoints L        out,in (default), in,out, or in,interrupt-out (no bulk OUT)\n"
           "  --hold-at N --hold-ms MS  stop reading for MS ms once N bytes are in (busy)\n"
           "  --halt-at N          halt the OUT endpoint once N bytes are in, once\n"
           "  --stop-at N          stop reading for good once N bytes are in\n"
           "  --unplug-at N --udc-file F  write an empty line to F once N bytes are in\n";
}

std::optional<GadgetOptions> ParseGadgetOptions(const std::vector<std::string>& args, std::string& error)
{
    GadgetOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (i + 1 >= args.size()) {
            error = option + " needs a value";
            return std::nullopt;
        }
        const std::string& text = args[++i];
        const auto number = [&](auto& target) {
            if (ParseNumber(text, target)) return true;
            error = option + " takes a whole number, not \"" + text + "\"";
            return false;
        };
        const auto offset = [&](std::optional<std::uint64_t>& target) {
            std::uint64_t value = 0;
            if (!number(value)) return false;
            target = value;
            return true;
        };
        bool ok = true;
        if (option == "--ffs") {
            options.ffsDir = text;
        } else if (option == "--record") {
            options.recordFile = text;
        } else if (option == "--udc-file") {
            options.udcFile = text;
        } else if (option == "--packet") {
            ok = number(options.packetSize) && options.packetSize > 0;
        } else if (option == "--hold-ms") {
            ok = number(options.holdMs);
        } else if (option == "--hold-at") {
            ok = offset(options.holdAt);
        } else if (option == "--halt-at") {
            ok = offset(options.haltAt);
        } else if (option == "--stop-at") {
            ok = offset(options.stopAt);
        } else if (option == "--unplug-at") {
            ok = offset(options.unplugAt);
        } else if (option == "--endpoints") {
            const std::optional<EndpointLayout> layout = ParseLayout(text);
            if (layout) options.layout = *layout;
            ok = layout.has_value();
            if (!ok) error = "--endpoints takes out,in, in,out or in,interrupt-out, not \"" + text + "\"";
        } else {
            error = "unexpected argument '" + option + "'";
            ok = false;
        }
        if (!ok) {
            if (error.empty()) error = option + " is out of range: \"" + text + "\"";
            return std::nullopt;
        }
    }
    if (options.ffsDir.empty() || options.recordFile.empty()) {
        error = "--ffs and --record are needed";
        return std::nullopt;
    }
    if (options.unplugAt && options.udcFile.empty()) {
        error = "--unplug-at needs --udc-file";
        return std::nullopt;
    }
    return options;
}

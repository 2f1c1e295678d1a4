#include "download/request_target.h"

#include <stdexcept>

std::string CanonicalizeQueryComponent(HttpLayer& http, const std::string& text)
{
    return http.canonicalizeQueryComponent(text);
}

std::string AppendQueryPair(std::string target, std::string_view format, std::string_view name, std::string_view value)
{
    const std::string_view fields[] = {name, value};
    std::size_t used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            target += format[i];
            continue;
        }
        const char conversion = i + 1 < format.size() ? format[i + 1] : '\0';
        ++i;
        if (conversion == '%') {
            target += '%';
        } else if (conversion == 's' && used < 2) {
            target += fields[used++];
        } else {
            throw std::invalid_argument("query pair format must hold exactly two %s fields");
        }
    }
    if (used != 2) throw std::invalid_argument("query pair format must hold exactly two %s fields");
    return target;
}

std::string BuildRequestTarget(HttpLayer& http)
{
    return AppendQueryPair(kUpdatePath, kQueryPairFormat, CanonicalizeQueryComponent(http, "version"),
                           CanonicalizeQueryComponent(http, "2.0"));
}

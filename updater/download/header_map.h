#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The header lines of one response, by name. Names are compared exactly (letter case
// included), because that is how the server's error header is looked up; a name stored
// again replaces the earlier value.
class HeaderMap {
public:
    void store(std::string name, std::string value);

    // The value stored under `name`, or the empty text when there is none.
    const std::string& value(const std::string& name) const;

    bool contains(const std::string& name) const { return m_entries.count(name) != 0; }
    std::size_t size() const { return m_entries.size(); }

    // Every entry whose name equals `name` when ASCII letter case is ignored, as HTTP
    // compares header names, as (name as stored, value) pairs in the order of the names.
    // For headers other than the server's error header, whose exact lookup is kept.
    std::vector<std::pair<std::string_view, std::string_view>> entriesIgnoringCase(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> m_entries;
};

// One header field of a response head: its name as sent and its value, stripped.
struct HeaderField {
    std::string name;
    std::string value;
};

// The header fields of a raw header block (each line followed by one NUL, one more NUL
// after the last line), in the order they came. Lines without a colon, or starting with
// one, are skipped; name and value are stripped of surrounding white space after the
// split, so a value keeps any further colons. A line that starts with a space or a tab
// right after a field's line continues that field (the obsolete line folding of HTTP/1.x):
// it is joined to the value with one space, so a folded server text keeps its second line.
std::vector<HeaderField> HeaderFields(std::string_view block);

// The value of the first of a raw header block's fields named `name`, letter case
// ignored as HTTP compares names; empty when there is none.
std::string FirstFieldValue(std::string_view block, std::string_view name);

// The header map of a raw header block: its HeaderFields by name.
HeaderMap ParseRawHeaders(std::string_view block);

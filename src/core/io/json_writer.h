#pragma once

#include "core/project.h"

#include <QString>

#include <string>
#include <string_view>

namespace tramola {

// Streams JSON text in exactly the two layouts of the project file: indented by four spaces
// per level, or compact without any whitespace. Escaping follows the project file rules
// (non-ASCII written as is, control characters escaped, lower-case hex).
class JsonWriter {
public:
    explicit JsonWriter(bool indented, std::string& out) : indented_(indented), out_(out) {}

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    // Starts a member of the current object; its value follows.
    void key(std::string_view name);

    void null();
    void boolean(bool v);
    void integer(long long v);
    void string(const QString& s);
    void string(std::string_view utf8);
    void optional_string(const OptString& s) {
        if (s)
            string(*s);
        else
            null();
    }
    void optional_integer(const OptInt& v) {
        if (v)
            integer(*v);
        else
            null();
    }
    // A stored JSON value (members no record models), laid out like everything else.
    void value(const Json& v);
    // Writes every member of an object value, as members of the current object.
    void members(const Json& object);

private:
    void open(char bracket);
    void close(char bracket);
    void before_value();
    void newline_indent();
    void escape_utf8(std::string_view s);

    bool indented_;
    std::string& out_;
    int depth_ = 0;
    bool first_ = true;      // nothing written yet in the innermost container
    bool after_key_ = false; // the next value belongs to a key just written
};

} // namespace tramola

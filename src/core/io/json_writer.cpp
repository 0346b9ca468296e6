/*
 * Appends JSON text to out_ as the caller names brackets, keys and values in document order. Keys
 * and values first pass through before_value, which chooses comma, line break and indentation from
 * depth_, first_ and after_key_. The caller must balance open and close and follow each key with
 * one value, as nothing here checks it.
 */
#include "json_writer.h"

#include "core/text_cut.h"

#include <QtGlobal>

namespace tramola {

void JsonWriter::newline_indent() {
    // The platform's text line ending (readers accept either).
#ifdef Q_OS_WIN
    out_.push_back('\r');
#endif
    out_.push_back('\n');
    out_.append(size_t(depth_) * 4, ' ');
}

void JsonWriter::before_value() {
    // key() has already written the separator, so the value stays on the key's line.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (depth_ == 0)
        return;
    if (!first_)
        out_.push_back(',');
    first_ = false;
    if (indented_)
        newline_indent();
}

void JsonWriter::open(char bracket) {
    // Must run before depth_ grows, so that the bracket is placed at its parent's level.
    before_value();
    out_.push_back(bracket);
    ++depth_;
    first_ = true;
}

void JsonWriter::close(char bracket) {
    --depth_;
    // first_ still set means the container is empty, and its brackets stay together as "[]".
    if (!first_ && indented_)
        newline_indent();
    out_.push_back(bracket);
    // The closed container is itself an entry of its parent, so whatever follows needs a comma.
    first_ = false;
}

void JsonWriter::key(std::string_view name) {
    before_value();
    out_.push_back('"');
    escape_utf8(name);
    out_.push_back('"');
    out_.push_back(':');
    if (indented_)
        out_.push_back(' ');
    after_key_ = true;
}

void JsonWriter::null() {
    before_value();
    out_.append("null");
}

void JsonWriter::boolean(bool v) {
    before_value();
    out_.append(v ? "true" : "false");
}

void JsonWriter::integer(long long v) {
    before_value();
    char buf[24];
    int n = 0;
    // Negating as unsigned also works for the smallest value, whose magnitude,
    // 9223372036854775808, does not fit a long long.
    unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v;
    do {
        // Digits come out lowest first and are written back reversed: -120 fills buf with "021".
        // The do loop makes 0 give one digit.
        buf[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0)
        out_.push_back('-');
    while (n)
        out_.push_back(buf[--n]);
}

void JsonWriter::escape_utf8(std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    // Start of the bytes not yet copied. Stretches without escapes are appended whole, and UTF-8
    // bytes from 0x80 up pass through unchanged.
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out_.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            out_.append("\\\"");
            break;
        case '\\':
            out_.append("\\\\");
            break;
        case '\b':
            out_.append("\\b");
            break;
        case '\f':
            out_.append("\\f");
            break;
        case '\n':
            out_.append("\\n");
            break;
        case '\r':
            out_.append("\\r");
            break;
        case '\t':
            out_.append("\\t");
            break;
        default:
            out_.append("\\u00");
            out_.push_back(hex[c >> 4]);
            out_.push_back(hex[c & 0xf]);
        }
    }
    out_.append(s.data() + run, s.size() - run);
}

void JsonWriter::string(std::string_view utf8) {
    before_value();
    out_.push_back('"');
    escape_utf8(utf8);
    out_.push_back('"');
}

void JsonWriter::string(const QString& s) {
    // Identifiers and times are ASCII: skip the UTF-8 conversion for them.
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    // One character that is not ASCII or needs escaping sends the whole string down the slower
    // path.
    qsizetype i = 0;
    while (i < n && p[i] < 0x80 && p[i] >= 0x20 && p[i] != '"' && p[i] != '\\')
        ++i;
    if (i == n) {
        before_value();
        out_.push_back('"');
        for (qsizetype k = 0; k < n; ++k)
            out_.push_back(char(p[k]));
        out_.push_back('"');
        return;
    }
    const QByteArray utf8 = utf8_of(s);
    string(std::string_view(utf8.constData(), size_t(utf8.size())));
}

// Recurses once per nesting level; numbers, booleans and null take the library's own text.
void JsonWriter::value(const Json& v) {
    switch (v.type()) {
    case Json::value_t::object:
        begin_object();
        members(v);
        end_object();
        return;
    case Json::value_t::array:
        begin_array();
        for (const auto& e : v)
            value(e);
        end_array();
        return;
    case Json::value_t::string:
        string(std::string_view(v.get_ref<const std::string&>()));
        return;
    default:
        before_value();
        out_.append(v.dump());
    }
}

// Writes no brackets, so the object must already be open, as value() does before calling this.
void JsonWriter::members(const Json& object) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        key(it.key());
        value(it.value());
    }
}

} // namespace tramola

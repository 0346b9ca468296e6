// Finds where a text that the fast parser refused goes wrong. simdjson reports only the kind
// of error, so on that path alone this plain scanner walks the text once more with the same
// rules (strict UTF-8, JSON grammar, nesting limit, numbers that fit 64 bits or a double).
#include "project_io.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tramola {

namespace {

// Length of the valid UTF-8 sequence at `p`, or 0 when the bytes there are none.
size_t utf8_sequence(const unsigned char* p, size_t left) {
    // Reads p[0] unchecked, so `left` must be at least 1.
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 fall through to 0: they could only spell ASCII in two bytes.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c == 0xE0)
        n = 3, lo = 0xA0; // no overlong forms
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        n = 3;
    else if (c == 0xED)
        n = 3, hi = 0x9F; // no surrogates
    else if (c == 0xF0)
        n = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3)
        n = 4;
    else if (c == 0xF4)
        n = 4, hi = 0x8F; // nothing beyond U+10FFFF
    else
        return 0;
    // Only the second byte has a narrowed range. ED A0 80 would be the surrogate U+D800: A0 is
    // above the limit 9F, so the result is 0. The length test comes first and keeps p[1] inside
    // the text.
    if (left < n || p[1] < lo || p[1] > hi)
        return 0;
    for (size_t i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return n;
}

// Holds a pointer into the caller's text, which must outlive the scanner. Positions are byte
// offsets from 0. The methods move pos_ forward over what they accept and throw a JsonFault at the
// first thing they do not.
class Scanner {
public:
    Scanner(std::string_view text, size_t max_depth)
        : s_(reinterpret_cast<const unsigned char*>(text.data())), n_(text.size()),
          max_depth_(max_depth) {}

    std::optional<JsonFault> run() {
        // The whole text is checked for UTF-8 before any grammar, so a bad byte near the end is
        // reported ahead of a syntax error near the start. The grammar pass can then treat bytes
        // from 0x80 up inside strings as plain content.
        for (size_t i = 0; i < n_;) {
            const size_t len = utf8_sequence(s_ + i, n_ - i);
            if (len == 0)
                return JsonFault{i, "ファイルが正しい UTF-8 のテキストではありません"};
            i += len;
        }
        try {
            document();
        } catch (const JsonFault& fault) {
            // The exception serves only to leave the nested calls; callers get the fault as a
            // return value.
            return fault;
        }
        return std::nullopt;
    }

private:
    // What the grammar allows next: a value, a member name, or a comma or closing bracket.
    enum class State { Value, Key, AfterValue };

    [[noreturn]] void fault(size_t at, std::string what) const {
        throw JsonFault{at, std::move(what)};
    }

    void skip_blanks() {
        while (pos_ < n_ &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    void need_more() const {
        if (pos_ >= n_)
            fault(pos_, "JSON の誤り: 文書の途中でテキストが終わっています");
    }

    // Keeps the open brackets in a vector instead of recursing, so deep nesting does not use up
    // the call stack. The loop ends by returning after one complete top-level value or by a fault.
    void document() {
        skip_blanks();
        if (pos_ >= n_)
            fault(pos_, "JSON の誤り: ファイルに JSON の値がありません");
        std::vector<unsigned char> open; // '{' or '['
        State state = State::Value;
        for (;;) {
            skip_blanks();
            if (state == State::AfterValue && open.empty()) {
                if (pos_ < n_)
                    fault(pos_, "JSON の誤り: 文書の終わりの後に余分なテキストがあります");
                return;
            }
            need_more();
            const unsigned char c = s_[pos_];
            switch (state) {
            case State::Value:
                if (c == '{' || c == '[') {
                    // The limit counts brackets open at once: with a limit of 2, "[[[" fails at
                    // the third bracket.
                    if (open.size() >= max_depth_)
                        fault(pos_, "JSON の入れ子が深すぎます（上限 " +
                                        std::to_string(max_depth_) + " 段）");
                    open.push_back(c);
                    ++pos_;
                    skip_blanks();
                    need_more();
                    // An empty container is closed here and nowhere else. After a comma the state
                    // demands a key or a value, so "[1,]" fails at the ']'.
                    if (s_[pos_] == (c == '{' ? '}' : ']')) {
                        ++pos_;
                        open.pop_back();
                        state = State::AfterValue;
                    } else {
                        state = c == '{' ? State::Key : State::Value;
                    }
                } else {
                    scalar();
                    state = State::AfterValue;
                }
                break;
            case State::Key:
                if (c != '"')
                    fault(pos_, "JSON の誤り: 二重引用符で囲んだメンバー名がありません");
                string();
                skip_blanks();
                need_more();
                if (s_[pos_] != ':')
                    fault(pos_, "JSON の誤り: メンバー名の後に ':' がありません");
                ++pos_;
                state = State::Value;
                break;
            case State::AfterValue: {
                // `open` cannot be empty here, because the end of the top-level value was handled
                // before the switch.
                const bool in_object = open.back() == '{';
                if (c == ',') {
                    ++pos_;
                    state = in_object ? State::Key : State::Value;
                } else if (c == (in_object ? '}' : ']')) {
                    ++pos_;
                    open.pop_back();
                } else {
                    fault(pos_, in_object ? "JSON の誤り: ',' か '}' がありません"
                                          : "JSON の誤り: ',' か ']' がありません");
                }
                break;
            }
            }
        }
    }

    void scalar() {
        const unsigned char c = s_[pos_];
        if (c == '"')
            return string();
        if (c == '-' || (c >= '0' && c <= '9'))
            return number();
        // Only the word's own letters are matched. In "[truex]" the word passes and the 'x' is
        // then reported as a missing ',' or ']'.
        for (const char* word : {"true", "false", "null"}) {
            const size_t len = std::strlen(word);
            if (n_ - pos_ >= len && std::memcmp(s_ + pos_, word, len) == 0) {
                pos_ += len;
                return;
            }
        }
        fault(pos_, "JSON の誤り: 値がありません");
    }

    // Value of four hex digits, 0 to 65535, or -1 when they are cut short or not hex: "00e9" gives
    // 14 * 16 + 9 = 233. `at` must not lie past the end, or the unsigned subtraction would wrap.
    int hex4(size_t at) const {
        if (n_ - at < 4)
            return -1;
        int v = 0;
        for (size_t i = at; i < at + 4; ++i) {
            const unsigned char h = s_[i];
            const int d = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            if (d < 0)
                return -1;
            v = v * 16 + d;
        }
        return v;
    }

    void string() {
        // The opening quote's position is kept because an unclosed string is reported there; the
        // end of the text would not show which string it was.
        const size_t start = pos_++;
        for (;;) {
            if (pos_ >= n_)
                fault(start, "JSON の誤り: 文字列が閉じられていません");
            const unsigned char c = s_[pos_];
            if (c == '"') {
                ++pos_;
                return;
            }
            if (c < 0x20)
                fault(pos_, "JSON の誤り: 文字列の中の制御文字がエスケープされていません");
            if (c != '\\') {
                ++pos_;
                continue;
            }
            // Remembered because pos_ moves past the escape before its surrogate checks are done.
            const size_t escape = pos_;
            if (pos_ + 1 >= n_)
                fault(start, "JSON の誤り: 文字列が閉じられていません");
            const unsigned char e = s_[pos_ + 1];
            if (std::string_view("\"\\/bfnrt").find(char(e)) != std::string_view::npos) {
                pos_ += 2;
                continue;
            }
            if (e != 'u')
                fault(escape, "JSON の誤り: 文字列の中のエスケープシーケンスが正しくありません");
            const int unit = hex4(pos_ + 2);
            if (unit < 0)
                fault(escape, "JSON の誤り: 文字列の中の \\u エスケープが正しくありません");
            pos_ += 6;
            // A low surrogate is valid only as the second half of a pair, and the branch below
            // consumes that half together with the first.
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                fault(escape, "JSON の誤り: \\u エスケープがサロゲートペアの片方だけです");
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const bool paired = n_ - pos_ >= 6 && s_[pos_] == '\\' && s_[pos_ + 1] == 'u';
                const int low = paired ? hex4(pos_ + 2) : -1;
                if (low < 0xDC00 || low > 0xDFFF)
                    fault(escape, "JSON の誤り: \\u エスケープがサロゲートペアの片方だけです");
                pos_ += 6;
            }
        }
    }

    // Expects pos_ on a '-' or a digit, as scalar ensures. Faults point at the number's first
    // character.
    void number() {
        const size_t start = pos_;
        auto digits = [&] {
            const size_t from = pos_;
            while (pos_ < n_ && s_[pos_] >= '0' && s_[pos_] <= '9')
                ++pos_;
            return pos_ - from;
        };
        const bool negative = s_[pos_] == '-';
        if (negative)
            ++pos_;
        const size_t int_start = pos_;
        const size_t int_digits = digits();
        // Rejects a lone "-" and leading zeros: "0" and "0.5" pass, "01" does not.
        if (int_digits == 0 || (int_digits > 1 && s_[int_start] == '0'))
            fault(start, "JSON の誤り: 数値の書き方が正しくありません");
        bool integral = true;
        if (pos_ < n_ && s_[pos_] == '.') {
            ++pos_;
            integral = false;
            if (digits() == 0)
                fault(start, "JSON の誤り: 数値の書き方が正しくありません");
        }
        if (pos_ < n_ && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            integral = false;
            if (pos_ < n_ && (s_[pos_] == '+' || s_[pos_] == '-'))
                ++pos_;
            if (digits() == 0)
                fault(start, "JSON の誤り: 数値の書き方が正しくありません");
        }
        const std::string_view literal(reinterpret_cast<const char*>(s_ + start), pos_ - start);
        if (integral) {
            // What 64 bits hold: down to -2^63, up to 2^64 - 1.
            const std::string_view limit =
                negative ? "9223372036854775808" : "18446744073709551615";
            const std::string_view digits_only = literal.substr(negative ? 1 : 0);
            // Compared as text, so nothing can overflow. With leading zeros ruled out, a longer
            // number is larger, and at equal length text order is numeric order:
            // 18446744073709551616 has the limit's 20 digits but ends in 6 instead of 5 and is
            // refused.
            if (digits_only.size() > limit.size() ||
                (digits_only.size() == limit.size() && digits_only > limit))
                fault(start, "数値が大きすぎて読み取れません");
        } else {
            // strtod needs a terminating zero, which a view into the text lacks.
            const std::string copy(literal);
            const double v = std::strtod(copy.c_str(), nullptr);
            // Only overflow is a fault: 1e400 becomes infinite and is refused, while 1e-400 merely
            // rounds towards zero and passes.
            if (std::isinf(v))
                fault(start, "数値が大きすぎて読み取れません");
        }
    }

    const unsigned char* s_;
    size_t n_;
    size_t max_depth_;
    // Offset of the next unread byte; never greater than n_.
    size_t pos_ = 0;
};

} // namespace

std::optional<JsonFault> find_json_fault(std::string_view text, size_t max_depth) {
    return Scanner(text, max_depth).run();
}

std::string describe_place(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) { // columns count characters, not bytes
            ++column;
        }
    }
    return std::to_string(line) + " 行目 " + std::to_string(column) + " 列目";
}

} // namespace tramola

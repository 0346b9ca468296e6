#include "sjis.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace tramola {

namespace {

// One converter per call: decoding is rare and iconv descriptors carry state.
class Converter {
public:
    Converter() : cd_(iconv_open("UTF-8", "SHIFT_JIS")) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("Shift_JIS の変換器を使えません。");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

} // namespace

ShiftJisResult decode_shift_jis(const QByteArray& bytes) {
    ShiftJisResult result;
    if (bytes.isEmpty())
        return result;
    Converter converter;
    // A byte gives at most three UTF-8 bytes (half-width katakana, the overline).
    QByteArray utf8(bytes.size() * 3, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t in_left = size_t(bytes.size());
    char* out = utf8.data();
    size_t out_left = size_t(utf8.size());
    while (in_left > 0) {
        if (iconv(converter.get(), &in, &in_left, &out, &out_left) != size_t(-1))
            continue;
        // EILSEQ: not Shift_JIS; EINVAL: a lead byte without its trail byte at the end.
        if (errno == EILSEQ || errno == EINVAL) {
            result.error_offset = qsizetype(in - bytes.constData());
            break;
        }
        throw std::runtime_error("Shift_JIS の変換に失敗しました。");
    }
    utf8.truncate(utf8.size() - qsizetype(out_left));
    result.text = QString::fromUtf8(utf8);
    for (QChar& c : result.text) {
        if (c == QChar(0x00A5))
            c = QLatin1Char('\\');
        else if (c == QChar(0x203E))
            c = QLatin1Char('~');
    }
    return result;
}

} // namespace tramola

#include "project_io.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace tramola {

namespace {
void put_le32(std::string& out, quint32 v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}
} // namespace

std::string gzip_compress(std::string_view data, const QByteArray& latin1_name, quint32 mtime) {
    std::string out;
    out.reserve(data.size() / 8 + 64);
    // RFC 1952 header: deflate, FNAME when named, mtime, XFL 2 (best compression), OS 255.
    out.push_back('\x1f');
    out.push_back('\x8b');
    out.push_back('\x08');
    out.push_back(latin1_name.isEmpty() ? '\0' : '\x08');
    put_le32(out, mtime);
    out.push_back('\x02');
    out.push_back('\xff');
    if (!latin1_name.isEmpty()) {
        out.append(latin1_name.constData(), size_t(latin1_name.size()));
        out.push_back('\0');
    }

    z_stream zs{};
    if (deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ProjectSaveError("cannot start compression");
    const size_t header = out.size();
    out.resize(header + deflateBound(&zs, uLong(data.size())));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + header);
    zs.avail_out = uInt(out.size() - header);
    const int rc = deflate(&zs, Z_FINISH);
    const size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw ProjectSaveError("compression failed");
    out.resize(header + produced);
    put_le32(out,
             quint32(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()))));
    put_le32(out, quint32(data.size() & 0xffffffffu));
    return out;
}

std::string gzip_decompress(std::string_view data, size_t padding) {
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    auto at = [](size_t offset) { return "byte " + std::to_string(offset) + ": "; };
    if (data.size() < 2 || in[0] != 0x1f || in[1] != 0x8b)
        throw ProjectLoadError(at(0) + "not a gzip file (a .trmd file is gzip-compressed)");

    // The trailer of the last member holds the size modulo 4 GiB: a good first guess, taken
    // only while plausible, so that a damaged trailer cannot make the reader claim gigabytes.
    size_t guess = data.size() * 4;
    if (data.size() >= 18) {
        const unsigned char* t = in + data.size() - 4;
        const size_t isize =
            size_t(t[0]) | size_t(t[1]) << 8 | size_t(t[2]) << 16 | size_t(t[3]) << 24;
        if (isize > guess && isize / 64 <= data.size())
            guess = isize;
    }
    std::string out(guess + padding, '\0');
    size_t used = 0;

    z_stream zs{};
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        throw ProjectLoadError("cannot start decompression");
    // zlib counts in 32 bits: feed and drain in slices.
    constexpr size_t SLICE = size_t(1) << 30;
    size_t fed = 0; // bytes of `data` handed to zlib so far
    auto consumed = [&] { return fed - zs.avail_in; };
    auto fail = [&](const std::string& why) {
        inflateEnd(&zs);
        throw ProjectLoadError(why);
    };
    for (;;) {
        if (zs.avail_in == 0 && fed < data.size()) {
            const size_t n = std::min(data.size() - fed, SLICE);
            zs.next_in = const_cast<Bytef*>(in + fed);
            zs.avail_in = uInt(n);
            fed += n;
        }
        if (out.size() - padding - used < 65536)
            out.resize(out.size() + out.size() / 2 + 65536);
        const size_t room = std::min(out.size() - padding - used, SLICE);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        zs.avail_out = uInt(room);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        used += room - zs.avail_out;
        if (rc == Z_OK)
            continue;
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && fed == data.size())
            fail(at(data.size()) + "the compressed file is truncated: it ends inside its "
                                   "gzip stream");
        if (rc != Z_STREAM_END)
            fail(at(consumed()) + "the compressed file is damaged" +
                 (zs.msg ? std::string(" (") + zs.msg + ")" : std::string()));
        const size_t end = consumed();
        if (end == data.size())
            break;
        // Further members are read too; anything else after the stream is an error.
        if (data.size() - end < 2 || in[end] != 0x1f || in[end + 1] != 0x8b)
            fail(at(end) + "unexpected data after the end of the compressed stream (" +
                 std::to_string(data.size() - end) + " bytes)");
        inflateReset(&zs);
    }
    inflateEnd(&zs);
    out.resize(used + padding);
    return out;
}

} // namespace tramola

/*
 * Packs a byte string into one gzip member and unpacks a whole gzip stream, both in memory through
 * zlib. gzip_compress writes the gzip header and trailer itself around a raw deflate stream, while
 * gzip_decompress leaves their parsing to zlib and joins the output of successive members. Each
 * works in a buffer larger than needed and cuts it to the bytes produced at the end. Failures
 * surface as ProjectSaveError when packing and ProjectLoadError when unpacking, after the zlib
 * state has been released.
 */
#include "project_io.h"

#include <zlib.h>

#include <cstring>

namespace tramola {

namespace {
// Gzip stores integers least significant byte first; shifting makes this independent of the host,
// so 0x01020304 goes out as 04 03 02 01.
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
    // Negative window bits ask for bare deflate data; otherwise zlib would add a second wrapper
    // inside the one written here.
    if (deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ProjectSaveError("cannot start compression");
    const size_t header = out.size();
    // With deflateBound bytes of room a single Z_FINISH call can complete, so a result other than
    // Z_STREAM_END is a failure, not a request for more space.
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
    // The trailer covers the uncompressed data: its CRC-32, then its size modulo 4 GiB.
    put_le32(out,
             quint32(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()))));
    put_le32(out, quint32(data.size() & 0xffffffffu));
    return out;
}

std::string gzip_decompress(std::string_view data, size_t padding) {
    if (data.size() < 2 || data[0] != '\x1f' || data[1] != '\x8b')
        throw ProjectLoadError("not a gzip file");
    std::string out;
    // The trailer of the last member holds the size modulo 4 GiB: a good first guess.
    size_t guess = data.size() * 4;
    // 18 bytes is the smallest member, a 10-byte header plus an 8-byte trailer. For 1000
    // compressed bytes the guess is 4000, and a stored size of 9000 raises it to 9000; a smaller
    // one is ignored.
    if (data.size() >= 18) {
        quint32 isize = 0;
        std::memcpy(&isize, data.data() + data.size() - 4, 4);
        if (isize > guess && isize < (size_t(1) << 32))
            guess = isize;
    }
    out.resize(guess + padding);
    size_t used = 0;

    z_stream zs{};
    // Adding 16 makes zlib expect a gzip wrapper and check its CRC and length.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        throw ProjectLoadError("cannot start decompression");
    size_t pos = 0;
    for (;;) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + pos));
        zs.avail_in = uInt(data.size() - pos);
        int rc = Z_OK;
        while (rc == Z_OK) {
            // Keeps at least 64 KiB free in front of the padding before each call, so a stall
            // means missing input, not a full buffer.
            if (out.size() - padding - used < 65536)
                out.resize(out.size() + out.size() / 2 + 65536);
            zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
            const size_t room = out.size() - padding - used;
            zs.avail_out = uInt(room);
            rc = inflate(&zs, Z_NO_FLUSH);
            used += room - zs.avail_out;
            if (rc == Z_BUF_ERROR && zs.avail_in == 0)
                break;
        }
        if (rc != Z_STREAM_END) {
            inflateEnd(&zs);
            if (rc == Z_OK || rc == Z_BUF_ERROR)
                throw ProjectLoadError("the compressed file is truncated");
            throw ProjectLoadError("the compressed file is damaged");
        }
        // What the finished member left unread begins here, and `used` is kept, so the next
        // member's output follows directly.
        pos = data.size() - zs.avail_in;
        if (pos == data.size())
            break;
        // Further members are read too; anything else after the stream is an error.
        if (data.size() - pos < 2 || data[pos] != '\x1f' || data[pos + 1] != '\x8b') {
            inflateEnd(&zs);
            throw ProjectLoadError("unexpected data after the end of the compressed stream");
        }
        inflateReset(&zs);
    }
    inflateEnd(&zs);
    out.resize(used + padding);
    return out;
}

} // namespace tramola

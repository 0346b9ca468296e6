/*
 * Unpacks gzip data for tests through zlib; malformed input shows up as failed expectations, not
 * as an error value.
 */
#pragma once

#include <QByteArray>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace tramola::testing {

// Inflates one gzip member that must fill `data` exactly.
inline std::string inflate_member(const std::string& data) {
    z_stream zs{};
    // Adding 16 makes zlib expect a gzip header and trailer.
    EXPECT_EQ(inflateInit2(&zs, 16 + MAX_WBITS), Z_OK);
    std::string out;
    char buf[1 << 16];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    int rc = Z_OK;
    // Truncated input ends the loop too: with nothing left to read, inflate() returns Z_BUF_ERROR
    // and the Z_STREAM_END check fails.
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof buf - zs.avail_out);
    }
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(zs.avail_in, 0u) << "one member, nothing after it";
    inflateEnd(&zs);
    return out;
}

inline QByteArray gunzip(const QByteArray& data) {
    const std::string out = inflate_member(data.toStdString());
    return QByteArray(out.data(), qsizetype(out.size()));
}

} // namespace tramola::testing

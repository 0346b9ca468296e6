/*
 * Compresses text into a single gzip member and reads gzip data back. A short text goes through
 * one deflate call; a longer one is cut into blocks that GzipWriter queues and its worker threads
 * deflate side by side. Every block carries an index, and finish joins the pieces by it behind one
 * header, so thread timing does not change the output. mutex_ guards the queue, the results and
 * the flags; wake_ tells workers of jobs or of stopping, done_ tells finish of progress. Feeding
 * and finishing must not overlap, since both advance previous_ without the lock.
 */
#include "gzip_writer.h"
#include "project_io.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace tramola {

namespace {
// Lowest byte first: 0x12345678 goes out as 78 56 34 12.
void put_le32(std::string& out, quint32 v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

// RFC 1952 header: deflate, FNAME when named, mtime, XFL 2 (best compression), OS 255.
std::string gzip_header(const QByteArray& latin1_name, quint32 mtime) {
    std::string out;
    out.push_back('\x1f');
    out.push_back('\x8b');
    out.push_back('\x08');
    out.push_back(latin1_name.isEmpty() ? '\0' : '\x08');
    put_le32(out, mtime);
    out.push_back('\x02');
    out.push_back('\xff');
    if (!latin1_name.isEmpty()) {
        out.append(latin1_name.constData(), size_t(latin1_name.size()));
        // The zero byte ends the name; without it a reader would take the compressed data for more
        // of the name.
        out.push_back('\0');
    }
    return out;
}
} // namespace

std::string gzip_compress(std::string_view data, const QByteArray& latin1_name, quint32 mtime) {
    std::string out = gzip_header(latin1_name, mtime);
    out.reserve(data.size() / 8 + 64);

    z_stream zs{};
    // Negative window bits give bare deflate data, because the gzip header and trailer are written
    // by hand around it.
    if (deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ProjectSaveError("圧縮を開始できません");
    const size_t header = out.size();
    // Worst-case room lets one Z_FINISH call complete, so any result but Z_STREAM_END counts as
    // failure.
    out.resize(header + deflateBound(&zs, uLong(data.size())));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + header);
    zs.avail_out = uInt(out.size() - header);
    const int rc = deflate(&zs, Z_FINISH);
    const size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw ProjectSaveError("圧縮に失敗しました");
    out.resize(header + produced);
    put_le32(out,
             quint32(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()))));
    put_le32(out, quint32(data.size() & 0xffffffffu));
    return out;
}

// The returned string is `padding` bytes longer than the text: the text's length is size() minus
// `padding`.
std::string gzip_decompress(std::string_view data, size_t padding) {
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    // Counted from 1, as the CSV reader counts its bytes.
    auto at = [](size_t offset) { return std::to_string(offset + 1) + " バイト目: "; };
    if (data.size() < 2 || in[0] != 0x1f || in[1] != 0x8b)
        throw ProjectLoadError(
            at(0) +
            "gzip 形式のファイルではありません（.trmd ファイルは gzip で圧縮されています）");

    // The trailer of the last member holds the size modulo 4 GiB: a good first guess, taken
    // only while plausible, so that a damaged trailer cannot make the reader claim gigabytes.
    size_t guess = data.size() * 4;
    if (data.size() >= 18) {
        const unsigned char* t = in + data.size() - 4;
        const size_t isize =
            size_t(t[0]) | size_t(t[1]) << 8 | size_t(t[2]) << 16 | size_t(t[3]) << 24;
        // For a 1,000,000-byte file the guess starts at 4,000,000. A trailer of 50,000,000 is
        // taken, as 50,000,000 / 64 = 781,250 is within the file's size; one of 100,000,000 gives
        // 1,562,500 and is ignored. A low guess costs only regrowth in the loop.
        if (isize > guess && isize / 64 <= data.size())
            guess = isize;
    }
    std::string out(guess + padding, '\0');
    size_t used = 0;

    z_stream zs{};
    // Adding 16 makes zlib expect the gzip wrapper and check each member's CRC and length.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        throw ProjectLoadError("圧縮の展開を開始できません");
    // zlib counts in 32 bits: feed and drain in slices.
    constexpr size_t SLICE = size_t(1) << 30;
    size_t fed = 0; // bytes of `data` handed to zlib so far
    auto consumed = [&] { return fed - zs.avail_in; };
    // The zlib state has no destructor, so it is released before the exception leaves.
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
        // `used` never passes out.size() - padding, so the subtraction cannot wrap. Growing may
        // move the buffer, which is why next_out is set from `used` on every round.
        if (out.size() - padding - used < 65536)
            out.resize(out.size() + out.size() / 2 + 65536);
        const size_t room = std::min(out.size() - padding - used, SLICE);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        zs.avail_out = uInt(room);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        used += room - zs.avail_out;
        if (rc == Z_OK)
            continue;
        // Once all input is used up inside a stream, the next call can make no progress and
        // returns Z_BUF_ERROR: that is how a truncated file shows.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && fed == data.size())
            fail(at(data.size()) +
                 "圧縮ファイルが途中で切れています（gzip ストリームの途中で終わっています）");
        if (rc != Z_STREAM_END)
            fail(at(consumed()) + "圧縮ファイルが壊れています" +
                 (zs.msg ? std::string("（") + zs.msg + "）" : std::string()));
        const size_t end = consumed();
        if (end == data.size())
            break;
        // Further members are read too; anything else after the stream is an error.
        if (data.size() - end < 2 || in[end] != 0x1f || in[end + 1] != 0x8b)
            fail(at(end) + "圧縮ストリームの終わりの後に余分なデータがあります（" +
                 std::to_string(data.size() - end) + " バイト）");
        // The reset keeps the unread input, and the next member's text lands right behind the last
        // one's.
        inflateReset(&zs);
    }
    inflateEnd(&zs);
    out.resize(used + padding);
    return out;
}

// ---- the parallel writer -----------------------------------------------------------------------

unsigned GzipWriter::default_workers() {
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
}

GzipWriter::GzipWriter(const QByteArray& latin1_name, quint32 mtime, unsigned workers)
    : name_(latin1_name), mtime_(mtime), workers_(workers ? workers : default_workers()) {}

GzipWriter::~GzipWriter() {
    {
        // Setting the flag under the lock keeps a worker that is just about to sleep from missing
        // it. A worker busy with a block finishes that block first.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void GzipWriter::feed(std::string& text) {
    if (text.size() <= BLOCK)
        return;
    // With BLOCK = 131072, a text of 262144 bytes gives 262143 / 131072 = 1 block and keeps a full
    // 131072 bytes back.
    const size_t blocks = (text.size() - 1) / BLOCK;
    for (size_t i = 0; i < blocks; ++i)
        submit(std::make_shared<const std::string>(text, i * BLOCK, BLOCK), false);
    text.erase(0, blocks * BLOCK);
}

void GzipWriter::submit(std::shared_ptr<const std::string> block, bool last) {
    {
        std::lock_guard lock(mutex_);
        // The three result vectors grow together, so the index taken here fits them all.
        jobs_.push_back({pieces_.size(), block, previous_, last});
        pieces_.emplace_back();
        crcs_.push_back(0);
        lengths_.push_back(block->size());
    }
    previous_ = std::move(block);
    // Threads start one per block until workers_ is reached. A new thread needs no wake-up,
    // because it checks the queue before it sleeps.
    if (threads_.size() < workers_)
        threads_.emplace_back([this] { work(); });
    else
        wake_.notify_one();
}

void GzipWriter::work() {
    z_stream zs{};
    if (deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::lock_guard lock(mutex_);
        failure_ = "圧縮を開始できません";
        done_.notify_all();
        return;
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_)
            break;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Compression runs unlocked; otherwise the workers would take turns.
        lock.unlock();

        const std::string& in = *job.block;
        std::string out(deflateBound(&zs, uLong(in.size())) + 16, '\0');
        deflateReset(&zs);
        int rc = Z_OK;
        // The joined pieces form one stream, so a reader already holds the previous block's tail
        // when it reaches this one and matches may point into it.
        if (job.previous) {
            const std::string& prev = *job.previous;
            const size_t n = std::min(prev.size(), DICTIONARY);
            rc = deflateSetDictionary(
                &zs, reinterpret_cast<const Bytef*>(prev.data() + prev.size() - n), uInt(n));
        }
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        zs.avail_in = uInt(in.size());
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        // A sync flush ends the block on a byte boundary without ending the stream.
        if (rc == Z_OK)
            rc = deflate(&zs, job.last ? Z_FINISH : Z_SYNC_FLUSH);
        // A sync flush that fills the output exactly may be incomplete, so some room must be left
        // over.
        const bool ok = job.last ? rc == Z_STREAM_END : rc == Z_OK && zs.avail_out > 0;
        out.resize(out.size() - zs.avail_out);
        const unsigned long crc =
            crc32(0L, reinterpret_cast<const Bytef*>(in.data()), uInt(in.size()));

        lock.lock();
        if (!ok)
            failure_ = "圧縮に失敗しました";
        // Stored under the lock because submit may be reallocating these vectors. A failed block
        // is counted too; finish looks at failure_ before it uses any piece.
        pieces_[job.index] = std::move(out);
        crcs_[job.index] = crc;
        ++finished_;
        done_.notify_all();
    }
    lock.unlock();
    deflateEnd(&zs);
}

std::string GzipWriter::finish(std::string_view rest) {
    if (pieces_.empty() && rest.size() <= BLOCK)
        return gzip_compress(rest, name_, mtime_);
    // Once blocks have been fed, `rest` must not be empty: only this loop marks a block as last,
    // and that block ends the stream.
    for (size_t at = 0; at < rest.size(); at += BLOCK) {
        const size_t n = std::min(BLOCK, rest.size() - at);
        submit(std::make_shared<const std::string>(rest.substr(at, n)), at + n == rest.size());
    }
    previous_.reset();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return finished_ == pieces_.size() || !failure_.empty(); });
    if (!failure_.empty())
        throw ProjectSaveError(failure_);

    std::string out = gzip_header(name_, mtime_);
    size_t total = out.size() + 8;
    for (const std::string& p : pieces_)
        total += p.size();
    out.reserve(total);
    unsigned long crc = crc32(0L, Z_NULL, 0);
    size_t length = 0;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        out += pieces_[i];
        // Combines the blocks' checksums in text order without reading the text again.
        crc = crc32_combine(crc, crcs_[i], z_off_t(lengths_[i]));
        length += lengths_[i];
    }
    put_le32(out, quint32(crc));
    put_le32(out, quint32(length & 0xffffffffu));
    return out;
}

std::string gzip_compress_parallel(std::string_view text, const QByteArray& latin1_name,
                                   quint32 mtime, unsigned workers) {
    GzipWriter writer(latin1_name, mtime, workers);
    if (text.size() <= GzipWriter::BLOCK)
        return writer.finish(text);
    // Every full block but the one that ends the text.
    const size_t head = (text.size() - 1) / GzipWriter::BLOCK * GzipWriter::BLOCK;
    // One byte beyond the full blocks makes feed take them all. For 300000 bytes head is 262144:
    // feed takes two blocks from 262145 bytes, and finish gets the last 37856, that extra byte
    // included.
    std::string front(text.substr(0, head + 1));
    writer.feed(front);
    return writer.finish(text.substr(head));
}

} // namespace tramola

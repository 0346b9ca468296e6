#pragma once

// The compressed file form made on several threads: the text is cut into blocks, each block
// is deflated on a worker with the 32 KiB before it as its dictionary and ended with a sync
// flush (the last one with the stream's end), and the pieces are joined behind one header
// into a single gzip member. Internal to the core.

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tramola {

class GzipWriter {
public:
    static constexpr size_t BLOCK = 128 * 1024;
    static constexpr size_t DICTIONARY = 32 * 1024;

    // workers 0: the machine's cores, at most 16.
    GzipWriter(const QByteArray& latin1_name, quint32 mtime, unsigned workers = 0);
    // Stops the workers; what was not finished is dropped.
    ~GzipWriter();
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    // Takes the full blocks from the front of `text` and hands them to the workers; at
    // least one byte stays, so that the last block is known only at the end.
    void feed(std::string& text);
    // The whole member, with `rest` as the end of the text. A text of one block is
    // compressed as one piece, exactly as the single-threaded form does.
    std::string finish(std::string_view rest);

    static unsigned default_workers();

private:
    struct Job {
        size_t index;
        std::shared_ptr<const std::string> block;
        std::shared_ptr<const std::string> previous; // its tail is the dictionary
        bool last;
    };
    void submit(std::shared_ptr<const std::string> block, bool last);
    void work();

    QByteArray name_;
    quint32 mtime_;
    unsigned workers_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    std::vector<std::string> pieces_; // deflated blocks by index
    std::vector<unsigned long> crcs_;
    std::vector<size_t> lengths_;
    size_t finished_ = 0;
    bool stopping_ = false;
    std::string failure_;
    std::shared_ptr<const std::string> previous_;
};

// The whole text through GzipWriter.
std::string gzip_compress_parallel(std::string_view text, const QByteArray& latin1_name,
                                   quint32 mtime, unsigned workers = 0);

} // namespace tramola

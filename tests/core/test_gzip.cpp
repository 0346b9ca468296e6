// The parallel writer of the compressed form: what it writes must read back as the same
// bytes with zlib and with the system's gzip, in one member with the file's header.
#include "core/io/gzip_writer.h"
#include "core/io/project_io.h"
#include "generate.h"
#include "gzip_test_support.h"
#include "qt_print.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tramola;
using tramola::testing::inflate_member;

namespace {

constexpr size_t BLOCK = GzipWriter::BLOCK;

// Text that compresses about as well as a project file and repeats nothing long.
std::string sample_text(size_t size) {
    static const char* const words[] = {
        "\"train_id\":", "\"stops\":[", "{\"segment_id\":", "\"10:05:00\",", "null,", "\"S", "]}",
        "快速"};
    std::string s;
    uint32_t x = 12345;
    while (s.size() < size) {
        x = x * 1103515245u + 12345u;
        s += words[(x >> 16) % 8];
        s += std::to_string((x >> 8) % 97);
    }
    s.resize(size);
    return s;
}

// The system's gzip checks the file and gives back its text.
std::string system_gunzip(const QString& file) {
    QProcess test;
    test.start("gzip", {"-t", file});
    EXPECT_TRUE(test.waitForFinished(120000));
    EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardError().toStdString();
    QProcess unzip;
    unzip.start("gzip", {"-dc", file});
    EXPECT_TRUE(unzip.waitForFinished(120000));
    EXPECT_EQ(unzip.exitCode(), 0);
    return unzip.readAllStandardOutput().toStdString();
}

void write_file(const QString& path, const std::string& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data.data(), qint64(data.size()));
}

quint32 le32(const std::string& s, size_t at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | quint8(s[at + size_t(i)]);
    return v;
}

} // namespace

TEST(ParallelGzip, ReadsBackAsTheSameBytesInOneMember) {
    QTemporaryDir dir;
    const struct {
        const char* what;
        size_t size;
    } cases[] = {
        {"empty", 0},
        {"one byte", 1},
        {"one block exactly", BLOCK},
        {"one block and one byte", BLOCK + 1},
        {"many blocks", 37 * BLOCK + 4321},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = sample_text(c.size);
        const std::string gz = gzip_compress_parallel(text, "plan.trmd", 1767225600u, 4);
        EXPECT_EQ(inflate_member(gz), text);
        const QString file = dir.filePath("plan.trmd");
        write_file(file, gz);
        EXPECT_EQ(system_gunzip(file), text);

        // The file's header: deflate, the name, the time of writing, XFL 2, OS 255.
        ASSERT_GE(gz.size(), 20u);
        EXPECT_EQ(gz.substr(0, 4), std::string("\x1f\x8b\x08\x08", 4));
        EXPECT_EQ(le32(gz, 4), 1767225600u);
        EXPECT_EQ(quint8(gz[8]), 2);
        EXPECT_EQ(quint8(gz[9]), 255);
        EXPECT_EQ(gz.substr(10, 10), std::string("plan.trmd\0", 10));
        EXPECT_EQ(le32(gz, gz.size() - 4), quint32(c.size));

        // A text of one block is written as the single-threaded form writes it.
        if (c.size <= BLOCK) {
            EXPECT_EQ(gz, gzip_compress(text, "plan.trmd", 1767225600u));
        }
        // Any number of workers gives the same bytes.
        EXPECT_EQ(gzip_compress_parallel(text, "plan.trmd", 1767225600u, 1), gz);
    }
}

TEST(ParallelGzip, LargePlanAsSmallAsOneThread) {
    const TramolaProject plan = make_large_project();
    const std::string text = project_to_text(plan, false);
    const std::string parallel = project_to_gzip(plan, "large.trmd", 0);
    EXPECT_EQ(inflate_member(parallel), text);
    const std::string single = gzip_compress(text, "large.trmd", 0);
    EXPECT_LE(double(parallel.size()), double(single.size()) * 1.01)
        << parallel.size() << " against " << single.size();
    // Produced while written or from the whole text: the same bytes.
    EXPECT_EQ(gzip_compress_parallel(text, "large.trmd", 0), parallel);

    QTemporaryDir dir;
    const QString file = dir.filePath("large.trmd");
    write_file(file, parallel);
    EXPECT_EQ(system_gunzip(file), text);
}

// A save that fails while blocks are being compressed leaves the old file whole and no
// temporary file behind.
TEST(ParallelGzip, FailedSaveKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("plan.trmd");
    TramolaProject plan = make_large_project(300);
    TramolaProject().save_project(file);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    // The diagrams are written after the routes, when many blocks are in flight.
    plan.diagrams_order.append("missing");
    EXPECT_THROW(plan.save_project(file), ProjectSaveError);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"plan.trmd"});
}

// A plan of many blocks saved as a file: the header holds the file's name and the time it was
// written, and the member reads back as the compact text.
TEST(ParallelGzip, SavedFileHasTheTimeOfWriting) {
    QTemporaryDir dir;
    const QString file = dir.filePath("plan.trmd");
    const TramolaProject plan = make_large_project(100);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    plan.save_project(file);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const std::string gz(bytes.constData(), size_t(bytes.size()));
    ASSERT_GE(gz.size(), 20u);
    EXPECT_EQ(gz.substr(0, 4), std::string("\x1f\x8b\x08\x08", 4));
    EXPECT_GE(le32(gz, 4), quint32(before));
    EXPECT_LE(le32(gz, 4), quint32(after));
    EXPECT_EQ(quint8(gz[8]), 2);
    EXPECT_EQ(quint8(gz[9]), 255);
    EXPECT_EQ(gz.substr(10, 10), std::string("plan.trmd\0", 10));
    const std::string text = project_to_text(plan, false);
    ASSERT_GT(text.size(), 4 * BLOCK);
    EXPECT_EQ(inflate_member(gz), text);
}

#ifdef Q_OS_UNIX
// A save cut off part-way: the program dies while it writes the new file (the file-size limit
// kills it there, as it would the process of a user out of quota). The old file is as it was.
TEST(ParallelGzip, InterruptedSaveKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("plan.trmd");
    TramolaProject().save_project(file);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    const TramolaProject plan = make_large_project(300);
    ASSERT_GT(project_to_gzip(plan, "plan.trmd", 0).size(), 4 * 65536u);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        const rlimit small{65536, 65536};
        setrlimit(RLIMIT_FSIZE, &small);
        signal(SIGXFSZ, SIG_DFL);
        plan.save_project(file);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
}
#endif

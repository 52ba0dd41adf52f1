#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Helpers shared by the fuzz targets. Each target is also compiled into the corpus replay
// test, so nothing here depends on libFuzzer.
namespace fuzz {

// Stops the run with a message when a property does not hold. libFuzzer then keeps the
// input as a crash; the replay test fails.
[[noreturn]] void fail(const char* what, const QString& detail = {});

#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::fuzz::fail(#condition, detail);                                                      \
    } while (false)

// A file that lives in memory only (memfd), reachable by a path: "/proc/self/fd/<n>".
// Every call of write() replaces the whole content.
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    void write(QByteArrayView bytes);
    const QString& path() const { return m_path; }

private:
    int m_fd = -1;
    QString m_path;
};

// Windows-1252, written out independently of the decoder under test: one character per
// byte; the five unassigned bytes stand for the control characters of the same number.
QString referenceWindows1252(QByteArrayView bytes);

// Lets a small input stand for a large file: when the first byte is 'R', the next two bytes
// give a count (1..65536) and the fourth the length of a head; the file is that head followed
// by the rest of the input repeated count times, up to about `maxBytes`. Otherwise the input
// is the file as it is.
QByteArray expandInput(const std::uint8_t* data, std::size_t size, qsizetype maxBytes);

// A QApplication on the offscreen platform, for targets that need widgets.
void ensureApplication();

// Reads a little-endian number of `bytes` bytes from the front of the input and drops it.
std::uint32_t takeNumber(const std::uint8_t*& data, std::size_t& size, int bytes);

// The targets, one per *_fuzzer.cpp; tests/fuzz_replay_test.cpp runs them on the seed corpora.
int scheduleLoader(const std::uint8_t* data, std::size_t size);
int notesReader(const std::uint8_t* data, std::size_t size);
int notesSearch(const std::uint8_t* data, std::size_t size);
int scheduleSearch(const std::uint8_t* data, std::size_t size);
int rigAnswer(const std::uint8_t* data, std::size_t size);
int onAir(const std::uint8_t* data, std::size_t size);
int rigFrequency(const std::uint8_t* data, std::size_t size);
int commandLine(const std::uint8_t* data, std::size_t size);

} // namespace fuzz

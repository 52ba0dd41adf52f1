#pragma once

#include <QString>
#include <future>
#include <optional>
#include <system_error>
#include <utility>

// Reads the file at a path in a worker thread, started as soon as the path is known, so that
// the reading runs while the window builds its controls. Its result is taken once, and only
// for that path; where no thread could be had, there is nothing to take and the caller reads
// the file itself.
template <typename Result> class ReadAhead {
public:
    // Starts `read(path)` at once.
    template <typename Read> ReadAhead(QString path, Read read) : m_path(std::move(path))
    {
        try {
            m_result = std::async(std::launch::async, std::move(read), m_path);
        } catch (const std::system_error&) {
            // No thread to be had.
        }
    }
    // Waits for a reading under way.
    ~ReadAhead()
    {
        if (m_result.valid())
            m_result.wait();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The result of reading `path`, waiting for it if need be, when `path` is the path read
    // and the result was not taken yet; none otherwise.
    std::optional<Result> take(const QString& path)
    {
        if (path != m_path || !m_result.valid())
            return std::nullopt;
        return m_result.get();
    }

private:
    QString m_path;
    std::future<Result> m_result;
};

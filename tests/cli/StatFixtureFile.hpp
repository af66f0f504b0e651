// A file the statistical library writes, for the tests that make a study of
// their own: the open file and the writer whose data go into it, closed and
// freed together when the test is done with them (or at the end of scope).
#pragma once

#include <readstat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>

namespace varnel::testing {

class StatFixtureFile {
public:
    explicit StatFixtureFile(const std::string& path)
        : m_file(std::fopen(path.c_str(), "wb")), m_writer(readstat_writer_init()) {
        readstat_set_data_writer(m_writer, append);
    }
    ~StatFixtureFile() { close(); }
    StatFixtureFile(const StatFixtureFile&) = delete;
    StatFixtureFile& operator=(const StatFixtureFile&) = delete;

    bool opened() const { return m_file != nullptr; }
    std::FILE* file() const { return m_file; }
    readstat_writer_t* writer() const { return m_writer; }

    // Frees the writer and closes the file, so that what was written can be read.
    void close() {
        if (m_writer != nullptr) readstat_writer_free(m_writer);
        if (m_file != nullptr) std::fclose(m_file);
        m_writer = nullptr;
        m_file = nullptr;
    }

private:
    static ssize_t append(const void* data, size_t length, void* context) {
        return static_cast<ssize_t>(std::fwrite(data, 1, length, static_cast<std::FILE*>(context)));
    }

    std::FILE* m_file;
    readstat_writer_t* m_writer;
};

}  // namespace varnel::testing

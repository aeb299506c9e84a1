// A disk that fills up in the middle of a write, for the tests of the files the program saves.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace fc::test {

// Lets no file of this process grow beyond `bytes` while it lives: the write that crosses the limit
// fails part way, as a full disk or a kill in mid-write would leave it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
};
} // namespace fc::test

// A kernel file (in sysfs or proc) that the process keeps open to read again cheaply: from its
// start with pread, which makes the kernel hand out its text afresh, and, for the proc tables
// that tell a change through poll (mountinfo, swaps), not at all while they tell none. Any other
// file (a test tree's) is opened, read whole and closed each time, as readWhole does.
#pragma once

#include <optional>
#include <string>

namespace vexa::lnx {

class KeptFile {
public:
    explicit KeptFile(std::string path);
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // The file's whole text now; nullopt when it cannot be read to its end (then it is opened
    // again the next time).
    std::optional<std::string> text();

private:
    void close();

    std::string path_;
    int fd_ = -1;
    bool tellsChanges_ = false; // poll says when the text changed
    bool known_ = false;        // last_ is the text as of the last poll
    std::string last_;
};

} // namespace vexa::lnx

#pragma once

#include <QString>

namespace sys {

// A file that is of use only once it is finished (a backup built beside the backup it
// replaces). While an UnfinishedFile lives, a request to end the program repeated at a
// close held up, which ends it at once (TerminationRequests), removes the file first, so
// that no part is left behind. One at a time: a second one made while the first lives marks nothing.
class UnfinishedFile {
public:
    explicit UnfinishedFile(const QString &path);
    ~UnfinishedFile();
    UnfinishedFile(const UnfinishedFile &) = delete;
    UnfinishedFile &operator=(const UnfinishedFile &) = delete;

private:
    bool m_marked = false;
};

// Removes the file of the living UnfinishedFile, if there is one. Safe in a signal handler.
void removeUnfinishedFile() noexcept;

} // namespace sys

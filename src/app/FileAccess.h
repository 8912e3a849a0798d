#pragma once

#include <QString>

#include <sys/types.h>

// The permission bits and owner of a file, taken before the file is replaced
// by a new one (a rename over it) and put on the replacement, so a project
// file keeps the access its user gave it.
class FileAccess
{
public:
    // Empty when path does not exist.
    static FileAccess Of(const QString &path);

    // Sets the mode and, where this process may (root, or the same owner and
    // one of its groups), the owner and group. False when the mode could not
    // be set; an owner that cannot be given is left as it is.
    bool ApplyTo(const QString &path) const;
    // The same on an open file.
    bool ApplyTo(int fileDescriptor) const;

    bool IsKnown() const { return m_known; }

private:
    bool m_known = false;
    mode_t m_mode = 0;
    uid_t m_owner = 0;
    gid_t m_group = 0;
};

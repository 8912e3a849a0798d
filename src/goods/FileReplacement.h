#pragma once

#include <QString>

// Writes a file under a temporary name beside its final path and moves it
// into place only when complete, so a failed write never leaves a half file
// and never harms the file it was to replace. The temporary file is locked
// while this object lives (LeftoverTemporaryFiles.h); one left by a writer
// that was killed is removed by the next Prepare in the same folder.
class FileReplacement
{
public:
    explicit FileReplacement(const QString &finalPath);
    ~FileReplacement(); // removes the temporary file unless committed
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Creates the temporary file; false with the reason when the folder refuses.
    bool Prepare(QString *error);
    QString TemporaryPath() const { return m_temporary; }
    // Moves the temporary file over the final path.
    bool Commit(QString *error);

private:
    QString m_final;
    QString m_temporary;
    int m_lock = -1; // an open descriptor of the temporary file, flock()ed
    bool m_committed = false;
};

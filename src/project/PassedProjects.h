#pragma once

#include "project/ProjectFileIdentity.h"

// The project files that passed the integrity check, remembered in the notes
// folder (ProjectNotesFolder: "PassedProjects", one identity a line, the
// latest first, a few at most), so an unchanged file is not read whole again
// at the next open. Without a notes folder nothing is remembered and every
// open checks the whole file.
namespace PassedProjects {

// Whether exactly this identity (path, size, times, inode, counter, first
// page) passed before.
bool Passed(const ProjectFileIdentity &identity);
// Remembers identity as passed, in place of what was remembered for its path.
void Remember(const ProjectFileIdentity &identity);

} // namespace PassedProjects

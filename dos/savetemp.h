// The temporary files of a save (SAVEFILE and its backups), for the DOS
// layer's own use: their names, their creation under a lock that lasts as
// long as the save, and the clearing of those that a stopped save left.
//
// The temporary of the host file NAME is ".NAME.vornax-save-K", K a number
// from 0 to 99 (NAME cut, at a character's boundary, only where the whole
// would pass the host's 255 bytes). The leading dot hides it from DOS
// listings; the fixed marker and the number tell it from every name a user
// gives, so only files of exactly this shape are ever cleared. A save holds
// an exclusive flock on its temporary from the moment the name exists until
// the rename has given it the target's name; a temporary that nobody holds
// locked belongs to a save that is over (its program was killed), and is
// stale.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// Name K (0 to 99) of a temporary file for the host file name `base`.
std::string saveTempName(std::string_view base, int k);

// Whether `name` has the exact shape of a save's temporary file: of the host
// name `base` when it is given, of any name when `base` is empty.
bool isSaveTemp(std::string_view name, std::string_view base = {});

// Creates a new temporary file beside the host path `beside` (never over an
// existing name), with the permissions `mode` (less the umask), and locks
// it. Returns the descriptor, which holds the lock until it is closed, and
// the temporary's path in `path`; or -1 with errno set.
int createSaveTemp(const std::string& beside, unsigned mode, std::string& path);

// Gives the host file `target` a second name (a hard link), a temporary
// file beside `beside`, while the file is locked. Returns a descriptor of
// the file that holds the lock until it is closed, the link's path in
// `path`; or -1 with errno set (EWOULDBLOCK when the file is locked by
// another, EXDEV and EPERM where no link can be made).
int linkSaveTemp(const std::string& target, const std::string& beside, std::string& path);

// Removes the stale temporary files in the host directory `dir`: all of
// them, or those of the host name `base` when it is given. A temporary
// that is locked (its save still runs) is kept, as is every name of
// another shape and every entry that is neither a file nor a link; a link
// of the shape is removed itself, whatever it leads to is left untouched.
// Failures are silent: what cannot be looked at or removed stays.
void clearStaleTemps(const std::string& dir, std::string_view base = {});

// Makes the entries of the host directory `dir` durable (fsync). Returns 0,
// also where the host cannot do it for a directory (no access to open it,
// a read-only or a file system that does not sync directories), or the
// errno of a failed sync.
int syncDirectory(const std::string& dir);

}  // namespace dos

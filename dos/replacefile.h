// Replacing a file by another in one step, for programs that rebuild a file
// through a temporary copy: at every moment one complete file carries the name.
#pragma once

#include <string>
#include <string_view>

#include "dos/dos.h"

// Gives the closed file `f` the name `newName`, replacing a file of that name
// in the same step (DOS's RENAME refuses an existing name). When `newName` is
// a link, the file it leads to is replaced and the link stays (its bytes are
// copied over it when it lies on another file system). A file with more
// than one hard link gets the bytes in place instead (its room reserved
// first), so that every name of it sees them. The new file's bytes are
// synced before the rename and the directory after it, so that a power cut
// leaves the old file or the new one, and the new one once this returned;
// a failed sync after the rename is reported (the name then holds the new
// file). The I/O result is
// left as RENAME leaves it: 2 or 3 when `f` is missing, 15 for an invalid
// drive, 17 across drives, 5 when `newName` is not a regular file or is
// read-only.
void REPLACEFILE(DOSFILE& f, std::string_view newName);

// A name for a temporary file that no file has yet: `wanted` itself when it
// is free, else `wanted` with its last character changed to a digit, the
// first that is free (`wanted` when all are taken). A user's file that
// happens to carry the temporary name is thus never overwritten.
std::string UNUSEDNAME(std::string_view wanted);

// The step of SAVEFILE that failed; its I/O result stays pending.
constexpr uint16_t SAVEDONE = 0, SAVECREATE = 1, SAVEWRITE = 2, SAVECLOSE = 3;

// Makes `bytes` the whole content of the file `name`, creating it when it is
// missing. The bytes go to a temporary file beside the file itself (beside
// the target when `name` is a link, which stays a link), hidden and named
// after it (".NAME.vornax-save-0"; the stale ones of that file, which a
// stopped save left, are cleared first), which takes the old file's
// permissions (not its set-user and set-group bits) and, where allowed, its
// owner, and then replaces it in one rename, made durable by a sync of the
// directory: at every moment the name holds the old or the new content
// whole. With a `backup` name the old content is first kept under it (an
// existing file of that name replaced), as a hard link or else a copy; a
// backup that cannot be made does not stop the save. When no temporary file
// can be made there but the file itself may be written (a read-only
// directory), the bytes are written over the file in place, after its room
// has been reserved, so a full disk still leaves it whole. A file with more
// than one hard link is written in place in the same way (the backup then a
// copy), so that its other names see the new content. A file DOS sees
// as read-only is not replaced (5). Returns SAVEDONE or the failed step:
// SAVECREATE (no file could be made or replaced), SAVEWRITE (a write failed:
// disk full, size limit), SAVECLOSE. After a failure no temporary file is
// left and the file is as it was, except when only the last steps failed
// (the close, SAVECLOSE, or the directory's sync, SAVEWRITE): the name then
// holds the new content, which a power cut might yet undo, and saving again
// is the remedy.
uint16_t SAVEFILE(std::string_view name, std::string_view bytes, std::string_view backup = {});

// Removes from the directory DIRNAME (a DOS path; "" is the current one) the
// temporary files of saves that were stopped before their end (the program
// killed): only files of the temporaries' own shape that no running save
// holds, and links of that shape (never what they lead to). A program
// calls it at its start for the directory of the files it keeps.
void CLEARSTALETEMPS(std::string_view DIRNAME);

// The same for the temporaries of the one file FILENAME (a DOS path), which
// a program calls when it opens a file that may live elsewhere.
void CLEARSTALETEMPSOF(std::string_view FILENAME);

#pragma once

#include <string>

// The full path of a file name, the one form both programs show and write
// into header line 3: made absolute against the current folder, then "."
// steps and doubled separators dropped and each ".." taking away the step
// before it, by the name alone (symbolic links are left as they are, so the
// result is the name the user gave, not the file's real place). ".." at the
// root stays at the root. A trailing separator is kept. An empty name stays
// empty. Bytes are taken as they are: a name need not be valid UTF-8.
std::string ExpandFileName(const std::string& fileName);

#pragma once
// One window per program folder: the name under which a running Tagvane of a
// folder is found by the next start from that folder.

#include <string>
#include <string_view>

// The key of a program folder for a user: the same for every start from that
// folder (with or without a trailing "/") by that user, different for any
// other folder or user. "tagvane-" and 32 lower-case hexadecimal digits, so
// it is safe as a file name and short enough for a local socket path.
std::string InstanceKey(std::string_view canonicalProgramDir, std::string_view user);

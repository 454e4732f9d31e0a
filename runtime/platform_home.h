#pragma once

// Helpers the platform files share; not part of the platform interface.

#include <optional>
#include <string>

// The user's home folder, always ending in "/".
std::string platform_home_path();

// The documents folder that the text of a ".config/user-dirs.dirs" file names,
// with "$HOME" expanded to `home` (which ends in "/") and a trailing "/";
// nothing when the file names none in a form this system accepts. Only
// inspects the text: whether the folder exists is the caller's question.
std::optional<std::string> platform_user_dirs_documents(const std::string& text, const std::string& home);

#pragma once

#include <QString>

// The folder that holds the program's executable, without a trailing separator
// (except for the root folder "/").
QString programFolder();

// The folder separator that the window puts between the program folder and a file name.
inline constexpr char16_t FolderSeparator = u'/';

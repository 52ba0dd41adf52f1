#pragma once

#include <QString>
#include <QStringList>

// The folder that holds the program's executable, without a trailing separator
// (except for the root folder "/").
QString programFolder();

// The folder separator that the window puts between the program folder and a file name.
inline constexpr char16_t FolderSeparator = u'/';

// The folders that may hold the schedule and the notes, in the order they are looked at.
struct FileFolders {
    // The program's own folder: a build folder or a per-user install keeps its files there.
    QString own;
    // tolvar/ in the user's data folder and then in the system's data folders, in the order of
    // the XDG base directories ($XDG_DATA_HOME, then each of $XDG_DATA_DIRS). The first is the
    // user's, where the user puts a season's schedule.
    QStringList data;
};

// The program's folder and the data folders as this session's environment sets them.
FileFolders standardFileFolders();

// The folder to read the schedule and the notes from: the first of the folders that holds a
// file named `scheduleName` (anything by that name, even a broken link, so that its fault is
// reported rather than passed over), else the user's data folder, whose file the messages then
// name. Both files come from the one folder, so a schedule never goes with another's notes.
QString findFileFolder(const FileFolders& folders, const QString& scheduleName);

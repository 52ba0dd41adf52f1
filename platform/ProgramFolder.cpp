#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The folder of the program's files inside a data folder.
const QString DataSubfolder = QStringLiteral("tolvar");

} // namespace

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

FileFolders standardFileFolders()
{
    FileFolders folders;
    folders.own = programFolder();
    const QStringList locations =
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& location : locations)
        folders.data.append(location + FolderSeparator + DataSubfolder);
    if (folders.data.isEmpty()) {
        // Without a home there is no user's folder; the messages still need a place to name.
        folders.data.append(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            FolderSeparator + DataSubfolder);
    }
    return folders;
}

QString findFileFolder(const FileFolders& folders, const QString& scheduleName)
{
    const auto holds = [&](const QString& folder) {
        // A link counts even when it leads nowhere: exists() would follow it.
        const QFileInfo file(folder + FolderSeparator + scheduleName);
        return file.exists() || file.isSymLink();
    };
    if (!folders.own.isEmpty() && holds(folders.own))
        return folders.own;
    for (const QString& folder : folders.data) {
        if (holds(folder))
            return folder;
    }
    return folders.data.isEmpty() ? folders.own : folders.data.first();
}

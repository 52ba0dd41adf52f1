#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` exactly as given; fails the calling test on error.
bool writeFile(const QString& path, const QByteArray& bytes);

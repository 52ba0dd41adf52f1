#pragma once

#include <QByteArray>
#include <QString>

#include "platform/MessageSink.h"

// Writes `bytes` to `path` exactly as given; fails the calling test on error.
bool writeFile(const QString& path, const QByteArray& bytes);

// A message as "<icon>: <text>", for comparing recorded messages in one string.
QString describe(MessageIcon icon, const QString& text);

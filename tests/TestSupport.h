#pragma once

#include <QByteArray>
#include <QString>

#include "platform/MessageSink.h"

// Writes `bytes` to `path` exactly as given. On error it fails the calling test, naming the
// file and the reason, and returns false, so that the caller can stop there.
bool writeFile(const QString& path, const QByteArray& bytes);

// A message as "<icon>: <text>", for comparing recorded messages in one string.
QString describe(MessageIcon icon, const QString& text);

class QMenu;
// Chooses the entry `text` of the open `menu` as a person does: down through the entries with
// the arrow key, then Enter. Returns whether it was found and the menu closed.
bool chooseMenuEntry(QMenu* menu, const QString& text);

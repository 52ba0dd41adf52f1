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

// The offscreen platform with one screen of 1920 x 1080 pixels, as a desktop has, for a
// program started by a test or a benchmark (QT_QPA_PLATFORM). The platform's own screen of
// 800 x 600 is smaller than the window, which would then open at a smaller size.
QString desktopOffscreenPlatform();

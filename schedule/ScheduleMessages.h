#pragma once

#include <QString>

#include "platform/MessageBox.h"

namespace schedule {

// A message box that a schedule procedure asks its window to show.
struct UserMessage {
    MessageIcon icon;
    QString text;
    bool operator==(const UserMessage& o) const { return icon == o.icon && text == o.text; }
};

// The texts of the schedule search and the jumps between marked rows.
inline const QString NoSearchTermText = QStringLiteral("Bitte geben Sie einen Suchbegriff ein.");
inline const QString NoMatchText = QStringLiteral("Keine weiteren Fundstellen gefunden.");
inline const QString NoRowSelectedText = QStringLiteral("Es wurde keine Zeile ausgewählt.");
inline const QString NoMarkBelowText =
    QStringLiteral("Keine Treffer nach der markierten Zeile gefunden.");
inline const QString NoMarkAboveText =
    QStringLiteral("Keine Treffer vor der markierten Zeile gefunden.");

} // namespace schedule

#pragma once

#include <QString>

#include "platform/MessageSink.h"

namespace schedule {

using ::UserMessage;

// The texts of the schedule search and the jumps between marked rows.
inline const QString NoSearchTermText = QStringLiteral("Bitte geben Sie einen Suchbegriff ein.");
inline const QString NoMatchText = QStringLiteral("Keine weiteren Fundstellen gefunden.");
inline const QString NoRowSelectedText = QStringLiteral("Es wurde keine Zeile ausgewählt.");
inline const QString NoMarkBelowText =
    QStringLiteral("Keine Treffer nach der markierten Zeile gefunden.");
inline const QString NoMarkAboveText =
    QStringLiteral("Keine Treffer vor der markierten Zeile gefunden.");

} // namespace schedule

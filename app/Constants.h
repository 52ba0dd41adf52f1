#pragma once

#include <QString>

namespace tolvar {

// The application's id: the name of its desktop entry (without ".desktop"), of its icon and
// of its AppStream metainfo. scripts/install.sh reads it from here.
inline const QString AppId = QStringLiteral("de.zirbelquast.tolvar");

inline const QString ScheduleFileName = QStringLiteral("tolvar.csv");
inline const QString NotesFileName = QStringLiteral("read.txt");

// The web domain of the schedule's publisher, named in the notice at the bottom.
inline const QString PublisherDomain = QStringLiteral("kurzwellenplan.example");

inline const QString WindowCaption = QStringLiteral("TOLVAR Viewer von Zirbelquast");

inline QString notice()
{
    return QStringLiteral("Bitte beachten: Die CSV Datenbank von ") + PublisherDomain +
           QStringLiteral(" in tolvar.csv umbenennen und in den Ordner des Programms kopieren.");
}

inline const QString SearchHint = QStringLiteral(
    "<<< Für Abkürzungen mit Großbuchstaben... Oben für die exakte Suche ein \"+\" anhängen.");

inline const QString ScheduleErrorPrefix = QStringLiteral("Error loading data: ");
inline const QString NotesErrorPrefix = QStringLiteral("Fehler beim Laden der Datei: ");

} // namespace tolvar

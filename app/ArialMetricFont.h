#pragma once

#include <QString>

// The window's captions are laid out for Arial: its labels are only as wide as their texts in
// Arial's metrics. Liberation Sans (version 2, under the SIL Open Font License, see
// assets/fonts/OFL.txt) has those metrics and is compiled into the executable, so that the
// captions fit on a machine without such a font.
namespace fonts {

// Whether `family` has Arial's metrics: Arial itself, Liberation Sans or Arimo.
bool isArialMetric(const QString& family);

// Makes the family "Arial" resolve to a face with Arial's metrics. When the system resolves
// it to one already (its own Arial, or Liberation Sans or Arimo through fontconfig's aliases),
// nothing changes and nothing is loaded; otherwise the compiled-in Liberation Sans Regular and
// Bold are registered and substituted for "Arial". Needs the QGuiApplication; call it before
// the first window is created.
void useArialMetricFont();

} // namespace fonts

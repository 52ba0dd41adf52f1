#include "ArialMetricFont.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QResource>
#include <QStringList>

namespace fonts {

namespace {

const QString Arial = QStringLiteral("Arial");
const QString LiberationSans = QStringLiteral("Liberation Sans");

QString resolvedArial()
{
    return QFontInfo(QFont(Arial)).family();
}

// Registers a compiled-in font straight from the executable's data (the resource is stored
// uncompressed for this; a compressed one would be unpacked first). Returns whether it worked.
bool registerFont(const QString& path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return false;
    const QByteArray data =
        resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                      qsizetype(resource.size()))
            : resource.uncompressedData();
    return QFontDatabase::addApplicationFontFromData(data) >= 0;
}

} // namespace

bool isArialMetric(const QString& family)
{
    for (const QString& name : {Arial, LiberationSans, QStringLiteral("Arimo")}) {
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void useArialMetricFont()
{
    if (isArialMetric(resolvedArial()))
        return;
    bool registered = true;
    for (const QString& face : {QStringLiteral(":/fonts/LiberationSans-Regular.ttf"),
                                QStringLiteral(":/fonts/LiberationSans-Bold.ttf")})
        registered = registerFont(face) && registered;
    if (!registered)
        return;
    // Registering alone is not enough: for a family it does not have, fontconfig falls back
    // to its own choice, which need not be the registered face. The substitute makes Qt ask
    // for Liberation Sans by name.
    QFont::insertSubstitution(Arial, LiberationSans);
}

} // namespace fonts

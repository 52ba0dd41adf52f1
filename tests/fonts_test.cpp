// The captions fit their labels whatever fonts the machine has: the real executable under
// fontconfig configurations with and without a font of Arial's metrics, each label's text
// measured in the font it is drawn in against the room the label gives it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "RealProgram.h"
#include "TestSupport.h"

namespace {

const QString DejaVuFolder = QStringLiteral("/usr/share/fonts/truetype/dejavu");

bool hasArialMetrics(const QString& family)
{
    for (const char* name : {"Arial", "Liberation Sans", "Arimo"}) {
        if (family.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Sets an environment variable for the lifetime of this object (unset: `value` is nullopt).
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<QString>& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, value->toLocal8Bit());
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The font families that fontconfig offers under the configuration in the environment.
QStringList listedFamilies()
{
    QProcess list;
    list.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
    if (!list.waitForFinished(60000) || list.exitCode() != 0)
        return {QStringLiteral("(fc-list failed)")};
    QStringList families;
    for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n')) {
        for (const QString& family : line.split(u','))
            if (!family.trimmed().isEmpty())
                families << family.trimmed();
    }
    return families;
}

struct LabelLine {
    int textWidth = 0;
    int width = 0;
    int textHeight = 0;
    int height = 0;
    QString family;
    QString text;
};

} // namespace

class FontsTest : public QObject {
    Q_OBJECT
private slots:
    void labelsShowTheirWholeText_data();
    void labelsShowTheirWholeText();
};

void FontsTest::labelsShowTheirWholeText_data()
{
    // The fontconfig configuration to run under; empty: the system's own.
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<bool>("onlyDejaVu");

    QTest::newRow("the system's fonts") << QString() << false;
    QTest::newRow("DejaVu alone, no rules")
        << QStringLiteral("<dir>%1</dir>").arg(DejaVuFolder) << true;
    // The system's rules, with their aliases from Arial to fonts of its metrics, but none of
    // those fonts in reach.
    QTest::newRow("DejaVu alone, the system's rules")
        << QStringLiteral("<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>"
                          "<dir>%1</dir>")
               .arg(DejaVuFolder)
        << true;
}

void FontsTest::labelsShowTheirWholeText()
{
    QFETCH(QString, configuration);
    QFETCH(bool, onlyDejaVu);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    std::optional<QString> fontconfigFile;
    if (!configuration.isEmpty()) {
        QVERIFY2(QFileInfo(DejaVuFolder).isDir(),
                 "the DejaVu fonts are missing: install fonts-dejavu-core");
        fontconfigFile = home.filePath(QStringLiteral("fonts.conf"));
        const QString text =
            QStringLiteral("<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                           "<fontconfig>%1<cachedir>%2</cachedir></fontconfig>\n")
                .arg(configuration, home.filePath(QStringLiteral("cache")));
        QVERIFY(writeFile(*fontconfigFile, text.toUtf8()));
    }
    // The system's rules add the user's own font folders: an empty home has none.
    const ScopedEnvironment config("FONTCONFIG_FILE", fontconfigFile);
    const ScopedEnvironment homeFolder("HOME", onlyDejaVu ? std::optional<QString>(home.path())
                                                          : std::nullopt);
    const ScopedEnvironment dataHome("XDG_DATA_HOME", std::nullopt);
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnvironment labels("TOLVAR_PROBE_LABELS", QStringLiteral("1"));

    if (onlyDejaVu) {
        // The premise: no font of Arial's metrics is in reach of fontconfig.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("fc-list")).isEmpty(),
                 "fc-list is missing: install fontconfig");
        const QStringList families = listedFamilies();
        QVERIFY2(!families.isEmpty(), "fontconfig lists no font at all");
        for (const QString& family : families)
            QVERIFY2(!hasArialMetrics(family), qPrintable(family));
    }

    ProgramFolder folder;
    QVERIFY(folder.isValid());
    for (const char* name : {"tolvar.csv", "read.txt"})
        QVERIFY(QFile::copy(QStringLiteral(TOLVAR_SAMPLES "/") + QLatin1StringView(name),
                            folder.filePath(QLatin1StringView(name))));
    const ProgramRun run = folder.run();
    QVERIFY2(run.finished && run.exitCode == 0, describe(run).constData());

    QMap<QString, LabelLine> labels_;
    for (const QString& line : run.lines) {
        if (!line.startsWith(QStringLiteral("LABEL ")))
            continue;
        const qsizetype bar = line.indexOf(QStringLiteral(" | "));
        const QStringList words = line.left(bar).split(u' ');
        QVERIFY2(bar > 0 && words.size() >= 7, qPrintable(line));
        LabelLine label;
        label.textWidth = words[2].toInt();
        label.width = words[3].toInt();
        label.textHeight = words[4].toInt();
        label.height = words[5].toInt();
        label.family = words.mid(6).join(u' ');
        label.text = line.mid(bar + 3);
        labels_.insert(words[1], label);
    }
    const QStringList names{QStringLiteral("LblDatum"), QStringLiteral("LblLocal"),
                            QStringLiteral("LblUTC"), QStringLiteral("Lblanweisung"),
                            QStringLiteral("Lblsuchtut")};
    QCOMPARE(labels_.keys(), names);
    // The clock has ticked: its labels show a time, the widest text they have.
    QVERIFY2(labels_[QStringLiteral("LblUTC")].text.startsWith(QStringLiteral("UTC: ")),
             qPrintable(labels_[QStringLiteral("LblUTC")].text));
    for (auto it = labels_.cbegin(); it != labels_.cend(); ++it) {
        const LabelLine& label = it.value();
        const QByteArray what = QStringLiteral("%1 \"%2\" in %3: needs %4 x %5, has %6 x %7")
                                    .arg(it.key(), label.text, label.family)
                                    .arg(label.textWidth)
                                    .arg(label.textHeight)
                                    .arg(label.width)
                                    .arg(label.height)
                                    .toUtf8();
        QVERIFY2(hasArialMetrics(label.family), what.constData());
        QVERIFY2(label.textWidth <= label.width, what.constData());
        QVERIFY2(label.textHeight <= label.height, what.constData());
    }
}

QTEST_GUILESS_MAIN(FontsTest)
#include "fonts_test.moc"

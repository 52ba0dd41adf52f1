#include <array>
#include <optional>

#include <QTest>

#include "FormFixture.h"
#include "app/Layout.h"
#include "platform/Twips.h"

namespace {

using layout::Stretch;

// The six stretched controls, in the order of their steps.
const std::array<const char*, layout::StretchCount> Names{
    "ListView1", "RichTextBox1", "Shape1", "Lblanweisung", "Shape2", "Lblsuchtut"};

// Expected widths in twips, in step order; -1: the step is skipped.
using Widths = QList<int>;

const QByteArray Schedule = "kHz;Zeit;Tage;Land;Station;Sprache\r\n6000;0600;1-7;D;Welle;de\r\n";

// Shows the window and waits until it is on the screen.
bool shown(Form1& form)
{
    form.show();
    return QTest::qWaitForWindowExposed(&form);
}

// Gives the shown window the outer width `windowWidth` twips, frame included, keeping its
// height or setting `height` pixels.
void setOuterWidth(Form1& form, int windowWidth, int height = -1)
{
    const int frame = form.frameGeometry().width() - form.width();
    form.resize(windowWidth / twips::PerPixel - frame, height < 0 ? form.height() : height);
}

int outerWidth(const Form1& form)
{
    return form.frameGeometry().width() * twips::PerPixel;
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void window_data();
    void window();
    void narrowThenWideRestoresEveryWidth();
    void onlyWidthsChange();
    void minimisedAndRestored();
};

void LayoutTest::rules_data()
{
    QTest::addColumn<float>("windowWidth");
    QTest::addColumn<Widths>("widths");

    QTest::newRow("creation size with frame")
        << 15315.0f << Widths{13815, 13815, 13815, 13565, 9855, 9615};
    QTest::newRow("10000") << 10000.0f << Widths{8500, 8500, 8500, 8250, 4540, 4300};
    QTest::newRow("5700: last label zero") << 5700.0f << Widths{4200, 4200, 4200, 3950, 240, 0};
    QTest::newRow("5500: last label skipped") << 5500.0f << Widths{4000, 4000, 4000, 3750, 40, -1};
    QTest::newRow("5459: bar skipped too") << 5459.0f << Widths{3959, 3959, 3959, 3709, -1, -1};
    QTest::newRow("1749: only the wide three") << 1749.0f << Widths{249, 249, 249, -1, -1, -1};
    QTest::newRow("1500: zero wide") << 1500.0f << Widths{0, 0, 0, -1, -1, -1};
    QTest::newRow("1499: nothing") << 1499.0f << Widths{-1, -1, -1, -1, -1, -1};
}

void LayoutTest::rules()
{
    QFETCH(float, windowWidth);
    QFETCH(Widths, widths);
    for (int step = 0; step < layout::StretchCount; ++step) {
        const std::optional<float> width = layout::stretchedWidth(Stretch(step), windowWidth);
        if (widths[step] < 0)
            QVERIFY2(!width, Names[step]);
        else
            QCOMPARE(width.value_or(-1.0f), float(widths[step]));
    }
}

void LayoutTest::window_data()
{
    // Outer widths that are whole pixels.
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<Widths>("widths");
    QTest::newRow("15315") << 15315 << Widths{13815, 13815, 13815, 13565, 9855, 9615};
    QTest::newRow("10005") << 10005 << Widths{8505, 8505, 8505, 8255, 4545, 4305};
    QTest::newRow("5505") << 5505 << Widths{4005, 4005, 4005, 3755, 45, -1};
    QTest::newRow("1500") << 1500 << Widths{0, 0, 0, -1, -1, -1};
    QTest::newRow("990") << 990 << Widths{-1, -1, -1, -1, -1, -1};
}

void LayoutTest::window()
{
    QFETCH(int, windowWidth);
    QFETCH(Widths, widths);

    FormFixture f(Schedule);
    QVERIFY(shown(*f.form));
    std::array<int, layout::StretchCount> before{};
    for (int step = 0; step < layout::StretchCount; ++step)
        before[step] = f.find<QWidget>(Names[step])->width();

    setOuterWidth(*f.form, windowWidth);
    QCOMPARE(outerWidth(*f.form), windowWidth);
    for (int step = 0; step < layout::StretchCount; ++step) {
        const int expected = widths[step] < 0 ? before[step] : twips::toPixels(widths[step]);
        QCOMPARE(f.find<QWidget>(Names[step])->width(), expected);
    }
}

// A control skipped while the window was narrow takes its width by the rule again.
void LayoutTest::narrowThenWideRestoresEveryWidth()
{
    FormFixture f(Schedule);
    QVERIFY(shown(*f.form));
    // The first show already applies the rules to the creation width and its frame.
    const int first = outerWidth(*f.form);
    QVERIFY(first >= 15075);
    QCOMPARE(f.find<QWidget>("Lblsuchtut")->width(), twips::toPixels(first - 5700));

    setOuterWidth(*f.form, 1500);
    QCOMPARE(f.find<QWidget>("ListView1")->width(), 0);
    QCOMPARE(f.find<QWidget>("Shape2")->width(), twips::toPixels(first - 5460));

    setOuterWidth(*f.form, 12000);
    const Widths widths{10500, 10500, 10500, 10250, 6540, 6300};
    for (int step = 0; step < layout::StretchCount; ++step)
        QCOMPARE(f.find<QWidget>(Names[step])->width(), twips::toPixels(widths[step]));
}

// Nothing moves, no height changes, the other controls keep their sizes and the table keeps
// its column widths; a change of height alone sets the same widths again.
void LayoutTest::onlyWidthsChange()
{
    FormFixture f(Schedule);
    const QList<QWidget*> controls = f.form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QHash<QString, QRect> created;
    for (QWidget* control : controls)
        created.insert(control->objectName(), control->geometry());
    ListView* table = f.table();
    QList<double> columns;
    for (int header = 1; header <= table->items().columnHeaderCount(); ++header)
        columns << table->columnWidthTwips(header);
    QCOMPARE(columns.size(), 6);

    QVERIFY(shown(*f.form));
    setOuterWidth(*f.form, 10500, 500);
    setOuterWidth(*f.form, 10500, 900);
    QCOMPARE(f.form->height(), 900);
    const QStringList stretched{Names.begin(), Names.end()};
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        const QRect before = created.value(name);
        QCOMPARE(control->pos(), before.topLeft());
        QCOMPARE(control->height(), before.height());
        if (!stretched.contains(name))
            QCOMPARE(control->width(), before.width());
    }
    QCOMPARE(f.table()->width(), twips::toPixels(10500 - 1500));
    QCOMPARE(f.find<QWidget>("Lblsuchtut")->width(), twips::toPixels(10500 - 5700));
    for (int header = 1; header <= columns.size(); ++header) {
        QCOMPARE(table->columnWidthTwips(header), columns[header - 1]);
        QCOMPARE(table->columnWidth(header - 1), twips::toPixels(columns[header - 1]));
    }
}

// Minimising runs the handler with whatever width the window reports then; restoring sets
// the widths by the rules again.
void LayoutTest::minimisedAndRestored()
{
    FormFixture f(Schedule);
    QVERIFY(shown(*f.form));
    setOuterWidth(*f.form, 12000);
    f.form->showMinimized();
    QTRY_VERIFY(f.form->isMinimized());
    const int minimised = outerWidth(*f.form);
    QCOMPARE(f.table()->width(), twips::toPixels(std::max(minimised - 1500, 0)));

    f.form->showNormal();
    QTRY_VERIFY(!f.form->isMinimized());
    QCOMPARE(f.table()->width(), twips::toPixels(12000 - 1500));
    QCOMPARE(f.find<QWidget>("Shape2")->width(), twips::toPixels(12000 - 5460));
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"

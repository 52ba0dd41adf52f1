// A Qt style plugin that lets tests watch the real executable from the outside. Loaded with
// QT_PLUGIN_PATH=<build>/probe QT_STYLE_OVERRIDE=tolvarprobe, it draws like Fusion and
// prints one line to standard output for each thing it sees:
//   MESSAGE <icon> <text>     a message box (icon: none, information, warning), closed with OK
//                             at once, or after TOLVAR_PROBE_HOLD_MS milliseconds, as a person
//                             closes it after reading it
//   PAINTED <ms>              the main window's first paint, milliseconds since the plugin loaded
//   FRAME <ms>                the end of the main window's first frame: it and its controls
//                             painted and handed to the platform, on the same clock
//   TABLE <rows> <columns>    the schedule table, after the first paint
//   ROW <row> <description>   with TOLVAR_PROBE_ROWS=1, after the TABLE line: each row (1-based)
//                             whose first cell has an accessible description, and that text
//   SHOWN <rows> | <description>  with TOLVAR_PROBE_ROWS=1, after the ROW lines: the rows
//                             (1-based) that the table shows, and the table's description
//   NOTES <characters>        the notes pane's text length, after the first paint, read through
//                             the accessibility text interface as a screen reader reads it
//   SEARCH <term> <selected>  after typing <term> into txtSearch and clicking cmdSearch
//   CLICK <button> <selected>  after clicking the push button of that object name
//   NOTESSEARCH <term> <start> <length>  after typing <term> into txtSearch2 and clicking
//                             btnSearch: the notes pane's selection (accessibility interface)
//   FORMAT <object> <format>  with TOLVAR_PROBE_FORMATS=1: the text format (plain, rich, auto,
//                             markdown) of each message box, printed after its MESSAGE line, and
//                             of each label of the window, after the first paint
//   LABEL <object> <text width> <width> <text height> <height> <family> | <text>
//                             with TOLVAR_PROBE_LABELS=1, after one tick of Timer1: for each label
//                             the size its text needs in its font, the size it has to show it in,
//                             the font family drawn, and the text
//   WINDOW <platform> <app id> <frame> <client> <table> <x> <y>
//                             with TOLVAR_PROBE_WINDOW=1, after the first paint: the platform
//                             plugin's name, the desktop file name the program gave, the
//                             window's outer size (frame included) and its client size as
//                             <width>x<height>, ListView1's width, all in pixels, and where the
//                             platform says the frame's top-left corner is
// Text is printed with "\n", "\r" and "\\" escaped. TOLVAR_PROBE_SEARCH names terms to search
// for, TOLVAR_PROBE_CLICK buttons to click, TOLVAR_PROBE_NOTES_SEARCH terms for the notes
// search (each separated by "|"; they run in this order); TOLVAR_PROBE_QUIT=1 closes the window
// once everything is printed. TOLVAR_PROBE_PALETTE=dark gives the program a dark desktop
// palette (light text on dark grounds), as a dark desktop theme would.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStylePlugin>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "DarkPalette.h"

namespace {

QElapsedTimer& clock()
{
    static QElapsedTimer timer;
    return timer;
}

void say(const QString& line)
{
    QString out = line;
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'\r', QStringLiteral("\\r"));
    out.replace(u'\n', QStringLiteral("\\n"));
    std::fputs(out.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString iconName(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information:
        return QStringLiteral("information");
    case QMessageBox::Warning:
        return QStringLiteral("warning");
    case QMessageBox::NoIcon:
        return QStringLiteral("none");
    default:
        return QStringLiteral("other");
    }
}

QString formatName(Qt::TextFormat format)
{
    switch (format) {
    case Qt::PlainText:
        return QStringLiteral("plain");
    case Qt::RichText:
        return QStringLiteral("rich");
    case Qt::AutoText:
        return QStringLiteral("auto");
    case Qt::MarkdownText:
        return QStringLiteral("markdown");
    }
    return QStringLiteral("other");
}

bool inspectFormats()
{
    return qEnvironmentVariable("TOLVAR_PROBE_FORMATS") == u"1";
}

// The notes pane as assistive tools see it.
QAccessibleTextInterface* notesText(QWidget* form)
{
    auto* pane = form->findChild<QWidget*>(QStringLiteral("RichTextBox1"));
    QAccessibleInterface* accessible = pane ? QAccessible::queryAccessibleInterface(pane) : nullptr;
    return accessible ? accessible->textInterface() : nullptr;
}

int selectedRow(QAbstractItemView* table)
{
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    return selected.isEmpty() ? 0 : selected.first().row() + 1;
}

QStringList listed(const char* variable)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QStringList() : value.split(u'|');
}

class Watcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && !m_framed && !m_inFrame &&
            (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest)) {
            // The window paints itself and its controls while it handles this event: handled
            // here, the frame is done when it returns.
            m_inFrame = true;
            QCoreApplication::sendEvent(watched, event);
            m_inFrame = false;
            if (m_painted) {
                m_framed = true;
                say(QStringLiteral("FRAME %1").arg(clock().elapsed()));
            }
            return true;
        }
        if (event->type() == QEvent::Show && watched->objectName() == u"Form1" && !m_window) {
            m_window = static_cast<QWidget*>(watched)->windowHandle();
            if (m_window)
                m_window->installEventFilter(this);
        }
        if (event->type() == QEvent::Paint && watched->objectName() == u"Form1" && !m_painted) {
            m_painted = true;
            say(QStringLiteral("PAINTED %1").arg(clock().elapsed()));
            QPointer<QWidget> form = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, form, [form] { report(form); });
        }
        return false;
    }

private:
    static void report(QWidget* form)
    {
        if (auto* table = form->findChild<QAbstractItemView*>(QStringLiteral("ListView1")))
            say(QStringLiteral("TABLE %1 %2")
                    .arg(table->model()->rowCount())
                    .arg(table->model()->columnCount()));
        if (auto* table = form->findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
            table && qEnvironmentVariable("TOLVAR_PROBE_ROWS") == u"1") {
            const QAbstractItemModel* model = table->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString description =
                    model->index(row, 0).data(Qt::AccessibleDescriptionRole).toString();
                if (!description.isEmpty())
                    say(QStringLiteral("ROW %1 %2").arg(row + 1).arg(description));
            }
            QStringList shown;
            auto* rows = qobject_cast<QTableView*>(table);
            for (int row = 0; row < model->rowCount(); ++row) {
                if (!rows || !rows->isRowHidden(row))
                    shown << QString::number(row + 1);
            }
            say(QStringLiteral("SHOWN %1 | %2")
                    .arg(shown.join(u' '), table->accessibleDescription()));
        }
        if (QAccessibleTextInterface* notes = notesText(form))
            say(QStringLiteral("NOTES %1").arg(notes->characterCount()));
        if (inspectFormats()) {
            for (QLabel* label : form->findChildren<QLabel*>())
                say(QStringLiteral("FORMAT %1 %2")
                        .arg(label->objectName(), formatName(label->textFormat())));
        }
        auto* box = form->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
        auto* button = form->findChild<QPushButton*>(QStringLiteral("cmdSearch"));
        auto* table = form->findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
        if (box && button && table) {
            for (const QString& term : listed("TOLVAR_PROBE_SEARCH")) {
                box->setText(term);
                button->click();
                say(QStringLiteral("SEARCH %1 %2").arg(term).arg(selectedRow(table)));
            }
        }
        for (const QString& name : listed("TOLVAR_PROBE_CLICK")) {
            auto* clicked = form->findChild<QPushButton*>(name);
            if (!clicked || !table) {
                say(QStringLiteral("CLICK %1 missing").arg(name));
                continue;
            }
            clicked->click();
            say(QStringLiteral("CLICK %1 %2").arg(name).arg(selectedRow(table)));
        }
        auto* box2 = form->findChild<QLineEdit*>(QStringLiteral("txtSearch2"));
        auto* button2 = form->findChild<QPushButton*>(QStringLiteral("btnSearch"));
        QAccessibleTextInterface* pane = notesText(form);
        if (box2 && button2 && pane) {
            for (const QString& term : listed("TOLVAR_PROBE_NOTES_SEARCH")) {
                box2->setText(term);
                button2->click();
                // Without a selection, the bare caret.
                int start = pane->cursorPosition();
                int end = start;
                if (pane->selectionCount() > 0)
                    pane->selection(0, &start, &end);
                say(QStringLiteral("NOTESSEARCH %1 %2 %3").arg(term).arg(start).arg(end - start));
            }
        }
        if (qEnvironmentVariable("TOLVAR_PROBE_LABELS") == u"1")
            reportLabels(form);
        if (qEnvironmentVariable("TOLVAR_PROBE_WINDOW") == u"1")
            reportWindow(form);
        if (qEnvironmentVariable("TOLVAR_PROBE_QUIT") == u"1")
            form->close();
    }

    static void reportLabels(QWidget* form)
    {
        // One tick, so that the clock's labels show a time rather than their names.
        if (auto* timer = form->findChild<QTimer*>(QStringLiteral("Timer1")))
            QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
        for (QLabel* label : form->findChildren<QLabel*>()) {
            const QFontMetrics metrics(label->font());
            const QRect room = label->contentsRect();
            say(QStringLiteral("LABEL %1 %2 %3 %4 %5 %6 | %7")
                    .arg(label->objectName())
                    .arg(metrics.horizontalAdvance(label->text()))
                    .arg(room.width())
                    .arg(metrics.height())
                    .arg(room.height())
                    .arg(QFontInfo(label->font()).family(), label->text()));
        }
    }

    static void reportWindow(QWidget* form)
    {
        const auto size = [](const QSize& s) {
            return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
        };
        auto* table = form->findChild<QWidget*>(QStringLiteral("ListView1"));
        const QRect frame = form->frameGeometry();
        say(QStringLiteral("WINDOW %1 %2 %3 %4 %5 %6 %7")
                .arg(QGuiApplication::platformName(), QGuiApplication::desktopFileName(),
                     size(frame.size()), size(form->size()))
                .arg(table ? table->width() : -1)
                .arg(frame.x())
                .arg(frame.y()));
    }

    bool m_painted = false;
    QPointer<QWindow> m_window;
    bool m_inFrame = false;
    bool m_framed = false;
};

class ProbeStyle : public QProxyStyle {
public:
    ProbeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) { clock().start(); }

    void polish(QApplication* application) override
    {
        QProxyStyle::polish(application);
        if (qEnvironmentVariable("TOLVAR_PROBE_PALETTE") == u"dark")
            QApplication::setPalette(darkDesktopPalette());
    }

    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        if (widget->objectName() == u"Form1" && !m_watching) {
            m_watching = true;
            widget->installEventFilter(&m_watcher);
        }
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            QPointer<QMessageBox> guard = box;
            QTimer::singleShot(0, box, [guard] {
                if (!guard)
                    return;
                say(QStringLiteral("MESSAGE %1 %2").arg(iconName(guard->icon()), guard->text()));
                if (inspectFormats())
                    say(QStringLiteral("FORMAT MessageBox %1")
                            .arg(formatName(guard->textFormat())));
                QTimer::singleShot(qEnvironmentVariableIntValue("TOLVAR_PROBE_HOLD_MS"), guard,
                                   [guard] { guard->done(QMessageBox::Ok); });
            });
        }
    }
    using QProxyStyle::polish;

private:
    Watcher m_watcher;
    bool m_watching = false;
};

} // namespace

class ProbePlugin : public QStylePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "probe.json")
public:
    QStyle* create(const QString& key) override
    {
        return key.compare(QStringLiteral("tolvarprobe"), Qt::CaseInsensitive) == 0 ? new ProbeStyle
                                                                                    : nullptr;
    }
};

#include "Probe.moc"

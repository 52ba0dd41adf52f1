// A Qt style plugin that lets tests watch the real executable from the outside. Loaded with
// QT_PLUGIN_PATH=<build>/inspector QT_STYLE_OVERRIDE=tolvarinspector, it draws like Fusion and
// prints one line to standard output for each thing it sees:
//   MESSAGE <icon> <text>     a message box (icon: none, information, warning), closed with OK
//   PAINTED <ms>              the main window's first paint, milliseconds since the plugin loaded
//   TABLE <rows> <columns>    the schedule table, after the first paint
//   NOTES <characters>        the notes pane's text length, after the first paint
//   SEARCH <term> <selected>  after typing <term> into txtSearch and clicking cmdSearch
// Text is printed with "\n", "\r" and "\\" escaped. TOLVAR_INSPECT_SEARCH names terms to search
// for (separated by "|"); TOLVAR_INSPECT_QUIT=1 closes the window once everything is printed.
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStylePlugin>
#include <QTimer>
#include <cstdio>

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

class Watcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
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
        if (auto* notes = form->findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox1")))
            say(QStringLiteral("NOTES %1").arg(notes->document()->characterCount() - 1));
        const QString terms = qEnvironmentVariable("TOLVAR_INSPECT_SEARCH");
        auto* box = form->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
        auto* button = form->findChild<QPushButton*>(QStringLiteral("cmdSearch"));
        auto* table = form->findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
        if (!terms.isEmpty() && box && button && table) {
            for (const QString& term : terms.split(u'|')) {
                box->setText(term);
                button->click();
                const QModelIndexList selected = table->selectionModel()->selectedRows();
                say(QStringLiteral("SEARCH %1 %2")
                        .arg(term)
                        .arg(selected.isEmpty() ? 0 : selected.first().row() + 1));
            }
        }
        if (qEnvironmentVariable("TOLVAR_INSPECT_QUIT") == u"1")
            form->close();
    }

    bool m_painted = false;
};

class InspectorStyle : public QProxyStyle {
public:
    InspectorStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
        clock().start();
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
                guard->done(QMessageBox::Ok);
            });
        }
    }
    using QProxyStyle::polish;

private:
    Watcher m_watcher;
    bool m_watching = false;
};

} // namespace

class InspectorPlugin : public QStylePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "inspector.json")
public:
    QStyle* create(const QString& key) override
    {
        return key.compare(QStringLiteral("tolvarinspector"), Qt::CaseInsensitive) == 0
                   ? new InspectorStyle
                   : nullptr;
    }
};

#include "Inspector.moc"

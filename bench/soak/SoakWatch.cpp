// A Qt style plugin that watches the real executable's on-air marking through a long run under
// a clock that runs fast (bench/soak.sh). Loaded with QT_PLUGIN_PATH=<build>/soak
// QT_STYLE_OVERRIDE=tolvarsoak, it draws like Fusion and prints one line to standard output
// for each thing it sees:
//   START <minute>            the first minute it checked (yyyy-MM-ddTHH:mm, UTC)
//   MINUTE <minute> <strong> <weak> <wrong> <ticks>
//                             once for each minute of the clock, after the first tick of
//                             Timer1 that certainly judged at that minute: the rows the table
//                             cues as on air and as irregularly on air, the rows whose cue or
//                             notes differ from their own rule judged at that minute, and the
//                             ticks of Timer1 since the line before
//   WRONG <minute> <row> <cue> <notes> | <expected>   the first few of those rows
//   GAP <last minute> <minute> <real ms> <waited ms> <ran ms>
//                             minutes in between that no tick checked; from the check before
//                             to this one, the time that passed on the machine's own clock,
//                             and how much of it the window's thread waited for a processor
//                             and ran (the kernel's figures, which the fast clock leaves alone)
//   MEMORY <minute> <VmHWM kB> <VmRSS kB>  after the first check and every 60 minutes
//   MARKED <row> <notes>      after the last minute: every row the table shows on air, with
//                             its notes as the first cell's description reads them
//   END <minute> <minutes checked>  after TOLVAR_SOAK_MINUTES minutes (default 2880); then
//                             it closes the window
// The window judges at the time it reads when Timer1 fires; this plugin reads the clock just
// before (a filter on the timer's event) and just after (a slot connected after the window's),
// and checks a tick only when both readings fall in the same minute.
#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStylePlugin>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "platform/ListViewModel.h"
#include "schedule/OnAir.h"

namespace {

constexpr int RowCueRole = ListViewModel::RowCueRole;
constexpr int RowNotesRole = ListViewModel::RowNotesRole;
constexpr int MaxWrongLines = 20;

void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString minuteText(const QDateTime& utc)
{
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm"));
}

qint64 minuteNumber(const QDateTime& utc)
{
    return utc.toSecsSinceEpoch() / 60;
}

// The kB of a line of /proc/self/status, or -1.
qint64 statusKb(const QByteArray& status, const char* key)
{
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The machine's time and the main thread's time run and waited for a processor, in ms, read
// from files that the fast clock does not touch.
struct MachineTime {
    qint64 real = 0;
    qint64 ran = 0;
    qint64 waited = 0;

    static MachineTime now()
    {
        MachineTime t;
        QFile uptime(QStringLiteral("/proc/uptime"));
        if (uptime.open(QIODevice::ReadOnly))
            t.real = qint64(uptime.readAll().split(' ').value(0).toDouble() * 1000);
        QFile schedstat(QStringLiteral("/proc/thread-self/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> fields = schedstat.readAll().trimmed().split(' ');
            t.ran = fields.value(0).toLongLong() / 1000000;
            t.waited = fields.value(1).toLongLong() / 1000000;
        }
        return t;
    }
};

class Watcher : public QObject {
public:
    explicit Watcher(QWidget* form) : m_form(form)
    {
        const QString minutes = qEnvironmentVariable("TOLVAR_SOAK_MINUTES");
        m_minutes = minutes.isEmpty() ? 2880 : minutes.toInt();
    }

    void attach()
    {
        m_timer = m_form->findChild<QTimer*>(QStringLiteral("Timer1"));
        m_table = m_form->findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
        if (!m_timer || !m_table) {
            say(QStringLiteral("MISSING Timer1 or ListView1"));
            QApplication::exit(3);
            return;
        }
        m_timer->installEventFilter(this);
        // Connected after the window's own slots, so it runs after them.
        connect(m_timer, &QTimer::timeout, this, &Watcher::ticked);
        readRules();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_timer && event->type() == QEvent::Timer)
            m_before = QDateTime::currentDateTimeUtc();
        return false;
    }

private:
    // Every row's rule from its cells, as the schedule file gave them: time, days and dates
    // are columns 1, 2, 9 and 10.
    void readRules()
    {
        const QAbstractItemModel* model = m_table->model();
        const auto cell = [model](int row, int column) {
            return column < model->columnCount() ? model->index(row, column).data().toString()
                                                 : QString();
        };
        m_rules.reserve(size_t(model->rowCount()));
        for (int row = 0; row < model->rowCount(); ++row)
            m_rules.push_back(
                schedule::parseAirRule(cell(row, 1), cell(row, 2), cell(row, 9), cell(row, 10)));
    }

    void ticked()
    {
        const QDateTime after = QDateTime::currentDateTimeUtc();
        ++m_ticks;
        if (!m_before.isValid() || minuteNumber(m_before) != minuteNumber(after))
            return; // the window's reading lies on one side of a minute change or the other
        const qint64 minute = minuteNumber(after);
        if (minute == m_lastMinute)
            return;
        const MachineTime machine = MachineTime::now();
        if (m_lastMinute < 0)
            say(QStringLiteral("START %1").arg(minuteText(after)));
        else if (minute != m_lastMinute + 1)
            say(QStringLiteral("GAP %1 %2 %3 %4 %5")
                    .arg(minuteText(QDateTime::fromSecsSinceEpoch(m_lastMinute * 60, Qt::UTC)),
                         minuteText(after))
                    .arg(machine.real - m_lastMachine.real)
                    .arg(machine.waited - m_lastMachine.waited)
                    .arg(machine.ran - m_lastMachine.ran));
        m_lastMinute = minute;
        m_lastMachine = machine;
        check(after);
        if (m_checked % 60 == 1)
            memory(after);
        if (m_checked >= m_minutes)
            finish(after);
    }

    void check(const QDateTime& now)
    {
        ++m_checked;
        const schedule::AirInstant instant = schedule::AirInstant::fromUtc(now);
        // The window words its notes with the local clock's offset, as the system gives it.
        const int localOffset = now.toLocalTime().offsetFromUtc();
        const QAbstractItemModel* model = m_table->model();
        int strong = 0;
        int weak = 0;
        int wrong = 0;
        for (int row = 0; row < int(m_rules.size()); ++row) {
            const QModelIndex first = model->index(row, 0);
            const int cue = first.data(RowCueRole).toInt();
            const schedule::AirJudgement judgement =
                schedule::judgeAir(m_rules[size_t(row)], instant, schedule::ComingUpMinutes);
            const int expectedCue = judgement.state == schedule::AirState::OnAir       ? 2
                                    : judgement.state == schedule::AirState::Irregular ? 1
                                    : judgement.state == schedule::AirState::ComingUp  ? 3
                                                                                       : 0;
            strong += cue == 2 ? 1 : 0;
            weak += cue == 1 ? 1 : 0;
            bool right = cue == expectedCue;
            // The notes of the rows on air say until when, those coming up when they begin.
            const QString expectedNote = schedule::airDescription(judgement, localOffset);
            if (right && expectedCue != 0)
                right = first.data(RowNotesRole).toStringList().value(0) == expectedNote;
            if (!right) {
                if (++wrong <= MaxWrongLines && m_wrongLines++ < MaxWrongLines)
                    say(QStringLiteral("WRONG %1 %2 %3 %4 | %5")
                            .arg(minuteText(now))
                            .arg(row + 1)
                            .arg(cue)
                            .arg(first.data(RowNotesRole).toStringList().join(QStringLiteral("; ")),
                                 expectedNote));
            }
        }
        say(QStringLiteral("MINUTE %1 %2 %3 %4 %5")
                .arg(minuteText(now))
                .arg(strong)
                .arg(weak)
                .arg(wrong)
                .arg(m_ticks));
        m_ticks = 0;
    }

    void memory(const QDateTime& now)
    {
        QFile file(QStringLiteral("/proc/self/status"));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray status = file.readAll();
        say(QStringLiteral("MEMORY %1 %2 %3")
                .arg(minuteText(now))
                .arg(statusKb(status, "VmHWM:"))
                .arg(statusKb(status, "VmRSS:")));
    }

    void finish(const QDateTime& now)
    {
        memory(now);
        const QAbstractItemModel* model = m_table->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex first = model->index(row, 0);
            if (first.data(RowCueRole).toInt() != 0)
                say(QStringLiteral("MARKED %1 %2")
                        .arg(row + 1)
                        .arg(first.data(Qt::AccessibleDescriptionRole).toString()));
        }
        say(QStringLiteral("END %1 %2").arg(minuteText(now)).arg(m_checked));
        m_timer->removeEventFilter(this);
        disconnect(m_timer, nullptr, this, nullptr);
        m_form->close();
    }

    QWidget* m_form;
    QPointer<QTimer> m_timer;
    QAbstractItemView* m_table = nullptr;
    std::vector<schedule::AirRule> m_rules;
    QDateTime m_before;
    qint64 m_lastMinute = -1;
    MachineTime m_lastMachine;
    int m_checked = 0;
    int m_ticks = 0;
    int m_minutes = 0;
    int m_wrongLines = 0;
};

class SoakStyle : public QProxyStyle {
public:
    SoakStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        if (widget->objectName() == u"Form1" && !m_watcher) {
            m_watcher = new Watcher(widget);
            m_watcher->setParent(widget);
            // Once the window's constructor is done and the event loop runs.
            QTimer::singleShot(0, m_watcher, [watcher = m_watcher] { watcher->attach(); });
        }
    }
    using QProxyStyle::polish;

private:
    QPointer<Watcher> m_watcher;
};

} // namespace

class SoakWatchPlugin : public QStylePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "soak.json")
public:
    QStyle* create(const QString& key) override
    {
        return key.compare(QStringLiteral("tolvarsoak"), Qt::CaseInsensitive) == 0 ? new SoakStyle
                                                                                   : nullptr;
    }
};

#include "SoakWatch.moc"

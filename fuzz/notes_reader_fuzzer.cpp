// The whole-file reader and the notes loader on arbitrary files: every byte becomes exactly
// one character, nothing is interpreted as markup, and the pane shows the same text with each
// line break (CR LF, LF or a lone CR) as one position; it scrolls the caret into view and
// paints, whatever the lines and words are like.
#include <cstddef>
#include <cstdint>
#include <optional>

#include <QAccessible>
#include <QByteArray>
#include <QString>

#include "FuzzSupport.h"
#include "notes/NotesLoader.h"
#include "textview/RichTextBox.h"
#include "platform/WholeFileReader.h"

namespace fuzz {

namespace {

QString asShownInThePane(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

int notesReader(const std::uint8_t* data, std::size_t size)
{
    ensureApplication();
    static MemoryFile file;
    const QByteArray bytes = expandInput(data, size, 64 << 10);
    file.write(bytes);

    const QString expected = referenceWindows1252(bytes);
    QString text = QStringLiteral("before");
    const std::optional<QString> readFailure = readWholeFile(file.path(), text);
    FUZZ_CHECK(!readFailure, readFailure.value_or(QString()));
    FUZZ_CHECK(text.size() == bytes.size(),
               QStringLiteral("%1 characters for %2 bytes").arg(text.size()).arg(bytes.size()));
    FUZZ_CHECK(text == expected, QString());

    // One pane for the whole run, never destroyed: the replay test's application goes before
    // the program's statics do, and a widget must not outlive it.
    static RichTextBox* pane = [] {
        auto* box = new RichTextBox;
        box->resize(220, 140);
        box->show();
        return box;
    }();
    pane->setPlainTextContent(QStringLiteral("RichTextBox1"));
    const std::optional<QString> failure = notes::loadTextFile(file.path(), *pane);
    FUZZ_CHECK(!failure, failure.value_or(QString()));
    const QString shown = asShownInThePane(expected);
    FUZZ_CHECK(pane->text() == shown, QStringLiteral("pane holds %1 characters, expected %2")
                                          .arg(pane->text().size())
                                          .arg(shown.size()));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pane);
    FUZZ_CHECK(accessible && accessible->textInterface(), QString());
    FUZZ_CHECK(accessible->textInterface()->characterCount() == shown.size(), QString());

    // The caret at the end, then at the top, is scrolled into view, and the pane paints
    // whatever the lines are.
    const QRect view = pane->viewport()->rect();
    const int length = int(shown.size());
    for (const int caret : {length, length / 2, 0}) {
        pane->setSelStart(caret);
        const QRect at = pane->characterRect(caret);
        FUZZ_CHECK(at.top() >= view.top() && at.bottom() <= view.bottom(),
                   QStringLiteral("caret %1 of %2 drawn at %3..%4, outside the view")
                       .arg(caret)
                       .arg(length)
                       .arg(at.top())
                       .arg(at.bottom()));
        FUZZ_CHECK(!pane->grab().isNull(), QString());
    }
    return 0;
}

} // namespace fuzz

#ifndef TOLVAR_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::notesReader(data, size);
}
#endif

#include "RichTextBox.h"

#include <algorithm>

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/Twips.h"

namespace {

qint32 toColorNumber(const QColor& color)
{
    return qint32(color.red() | (color.green() << 8) | (color.blue() << 16));
}

QColor fromColorNumber(qint32 color)
{
    const quint32 v = quint32(color);
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

} // namespace

RichTextBox::RichTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    // The program keeps nothing the user types, so the user reads and selects only.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    cacheText();
}

void RichTextBox::setPlainTextContent(const QString& text)
{
    setPlainText(text);
    cacheText();
}

void RichTextBox::cacheText()
{
    // The document stores each line break as one block separator; its raw text is the
    // authority on what sits at which position.
    m_text = document()->toRawText();
    std::replace(m_text.begin(), m_text.end(), QChar(QChar::ParagraphSeparator), QChar(u'\n'));
}

int RichTextBox::selStart() const
{
    return textCursor().selectionStart();
}

void RichTextBox::setSelStart(int start)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(start, 0, int(m_text.size())));
    setTextCursor(cursor);
}

int RichTextBox::selLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void RichTextBox::setSelLength(int length)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = std::clamp(start + std::max(length, 0), start, int(m_text.size()));
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void RichTextBox::setSelColor(qint32 color)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QTextCharFormat format;
    format.setForeground(fromColorNumber(color));
    cursor.mergeCharFormat(format);
}

void RichTextBox::setSelBold(bool bold)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    cursor.mergeCharFormat(format);
}

qint32 RichTextBox::colorAt(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(position + 1, 0, int(m_text.size())));
    const QTextCharFormat format = cursor.charFormat();
    return format.hasProperty(QTextFormat::ForegroundBrush)
               ? toColorNumber(format.foreground().color())
               : 0;
}

bool RichTextBox::boldAt(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(position + 1, 0, int(m_text.size())));
    return cursor.charFormat().fontWeight() >= QFont::Bold;
}

double RichTextBox::widthTwips() const
{
    return twips::fromPixels(width());
}

void RichTextBox::setWidthTwips(double width)
{
    resize(twips::toPixels(width), height());
}

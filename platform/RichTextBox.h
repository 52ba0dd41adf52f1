#pragma once

#include <map>

#include <QPlainTextEdit>
#include <QString>

class QTextCharFormat;

// The notes pane: a text of characters with a colour and a bold flag each, and one
// selection given by a 0-based start and a length. The text is only ever set as plain text.
// Colours are Windows colour numbers (0x00BBGGRR).
class RichTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // Replaces the whole text and its formatting; markup is not interpreted.
    void setPlainTextContent(const QString& text);
    // The whole text, one character per selection offset: every line break, whatever it
    // was in the text that was set, is one '\n' here, as it is one position in the pane.
    const QString& text() const { return m_text; }

    int selStart() const;
    // Places a bare caret at `start` (clamped to the text).
    void setSelStart(int start);
    int selLength() const;
    // Extends the selection from its start by `length` characters (clamped to the text).
    void setSelLength(int length);
    // Colour and bold of the selected characters. Only characters whose colour or bold flag
    // actually changes are reformatted: the pane remembers where it has set a colour other
    // than 0 or bold on, so that formatting a large selection back to black and not bold
    // touches only those ranges, however long the text.
    void setSelColor(qint32 color);
    void setSelBold(bool bold);

    // Colour number and bold flag of the character at 0-based `position`.
    qint32 colorAt(int position) const;
    bool boldAt(int position) const;


private:
    // Disjoint, non-adjacent ranges [start, end) of character offsets, keyed by start.
    using Ranges = std::map<int, int>;

    void cacheText();
    QTextCharFormat formatAt(int position) const;
    // Applies `format` to the selection [start, end) where `marked` says a character may
    // differ from the default; with `toDefault` false the whole selection is formatted and
    // becomes marked, with `toDefault` true only its marked parts are, and they are unmarked.
    void formatSelection(const QTextCharFormat& format, Ranges& marked, bool toDefault);

    QString m_text;
    // Where a colour other than 0, or bold on, has been set since the text was set. The
    // setters above are the only code that formats the pane's characters.
    Ranges m_coloured;
    Ranges m_bold;
};

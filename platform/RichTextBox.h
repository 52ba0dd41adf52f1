#pragma once

#include <QPlainTextEdit>
#include <QString>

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
    // Colour and bold of the selected characters.
    void setSelColor(qint32 color);
    void setSelBold(bool bold);

    // Colour number and bold flag of the character at 0-based `position`.
    qint32 colorAt(int position) const;
    bool boldAt(int position) const;

    double widthTwips() const;
    void setWidthTwips(double width);

private:
    void cacheText();

    QString m_text;
};
